// `quorble --screenshot` checked as a person looks at the picture: the arena's parts and the water in their own
// colours where the camera sees them, the HUD's kill counter at the top, and the characters standing out from
// the arena where they project; plus its refusals (no display, bad options).
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "gameplay/ArenaDefinition.h"
#include "support/TestWorld.h"
#include "support/window/TestDisplay.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using Outcome = quorble::test::ProgramOutcome;
using quorble::test::ProgramEnv;
using quorble::test::RunProgram;

std::string ReadFile(const fs::path& path) { return quorble::test::ReadWholeFile(path); }

// Colour channels on the scale 0 to 1, as in the arena's definition; Picture::At divides its bytes
// by 255 to match.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Accepts a colour as an array or as an object with r, g and b, and leaves any alpha out. A
// missing channel makes at() throw, which fails the test.
Rgb ColorOf(const Json& c) {
    if (c.is_array()) return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>()};
    return {c.at("r").get<float>(), c.at("g").get<float>(), c.at("b").get<float>()};
}

// Whether a drawn pixel is `reference` lit brighter or darker: the best brightness factor between the two
// stays within lighting's range and what is left over is small.
bool Resembles(Rgb p, Rgb reference, float tolerance = 0.1f) {
    // The squared length of the reference. A black reference has no hue to scale, so nothing
    // resembles it, and the division below is avoided.
    const float rr = reference.r * reference.r + reference.g * reference.g + reference.b * reference.b;
    if (rr <= 0) return false;
    // The least-squares factor that brings the reference closest to the pixel. For the reference
    // (0.2, 0.4, 0.4), rr is 0.36; the pixel (0.24, 0.48, 0.5) gives 0.44 / 0.36 = 1.22 and leaves
    // at most about 0.01 per channel, so it passes. The pixel (0.1, 0.2, 0.2) has the same hue,
    // but its factor 0.5 is too dark.
    const float k = (p.r * reference.r + p.g * reference.g + p.b * reference.b) / rr;
    if (k < 0.6f || k > 1.45f) return false;
    // The worst channel decides, so a strong tint in one channel is not averaged away by the other
    // two.
    return std::max({std::abs(p.r - k * reference.r), std::abs(p.g - k * reference.g),
                     std::abs(p.b - k * reference.b)}) <= tolerance;
}

// The same factor that Resembles works out, without its guard against a black reference: call it
// only for a pair that Resembles has accepted.
float Brightness(Rgb p, Rgb reference) {
    const float rr = reference.r * reference.r + reference.g * reference.g + reference.b * reference.b;
    return (p.r * reference.r + p.g * reference.g + p.b * reference.b) / rr;
}

// The screenshot as stb_image reads it back: rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    // Three bytes per pixel with no padding between rows, so pixel (x, y) starts at (y * width +
    // x) * 3.
    std::vector<unsigned char> rgb;

    static std::optional<Picture> Load(const fs::path& file) {
        int w = 0, h = 0, n = 0;
        // The last argument asks for three channels whatever the file holds; n receives the file's
        // own number and is not needed.
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!pixels) return std::nullopt;
        // The bytes are copied before stb's buffer is freed. The cast makes the whole product
        // size_t instead of int.
        Picture picture{w, h, std::vector<unsigned char>(pixels, pixels + static_cast<std::size_t>(w) * h * 3)};
        stbi_image_free(pixels);
        return picture;
    }
    // Has no range check: x must lie in 0 to width - 1 and y in 0 to height - 1. The callers'
    // loops keep to that.
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Averages a square of 2 * radius + 1 pixels a side, clipped to the picture: radius 2 takes 25
    // pixels, or 9 at the corner (0, 0). A square wholly outside gives black and no division by
    // zero.
    Rgb Mean(int cx, int cy, int radius) const {
        Rgb sum;
        int n = 0;
        for (int y = std::max(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x) {
                Rgb p = At(x, y);
                sum.r += p.r, sum.g += p.g, sum.b += p.b;
                ++n;
            }
        return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : sum;
    }
};

// What the camera of the side file sees through a pixel: the arena part's top or the water.
class View {
public:
    // Keeps a reference to the arena, which therefore has to outlive the View.
    View(const Json& camera, int width, int height, const quorble::ArenaDefinition& arena)
        : width_(width), height_(height), arena_(arena) {
        // Projection times view takes world points to clip space; the inverse takes pixels back
        // into the world. It is worked out once because it is used for each sample.
        inverse_ = glm::inverse(MatrixOf(camera.at("projection")) * MatrixOf(camera.at("view")));
        // Same order as the arena's parts, so one index serves both lists.
        for (const auto& part : arena_.parts) outlines_.push_back(part.WorldOutline());
    }

    // The part whose top the pixel shows, at least `margin` inside its edges (outside for a negative one), or −1.
    int PartAt(float px, float py, float margin) const {
        // The first part in list order that fits is returned. The pixel's ray is cut with the
        // plane of each part's top, so a side face is not recognised as the part.
        for (std::size_t i = 0; i < arena_.parts.size(); ++i) {
            std::optional<qb::Vector3> hit = OnPlane(px, py, arena_.parts[i].Top());
            // World x and z are the ground plane, and become the outline's x and y.
            if (hit && InsideDepth(outlines_[i], {hit->x, hit->z}) >= margin) return static_cast<int>(i);
        }
        return -1;
    }
    // Whether the pixel shows open water: the ray passes every part, top and bottom, `margin` outside its edges.
    bool WaterAt(float px, float py, float margin) const {
        // Both heights are tested because a ray may miss a part's top and still strike its side.
        // With margin 0.6 the ray must pass more than 0.6 outside the outline at the top and at
        // the bottom.
        for (std::size_t i = 0; i < arena_.parts.size(); ++i)
            for (float y : {arena_.parts[i].Top(), arena_.parts[i].Bottom()})
                if (std::optional<qb::Vector3> hit = OnPlane(px, py, y))
                    if (InsideDepth(outlines_[i], {hit->x, hit->z}) >= -margin) return false;
        // The ray must also reach the water's height within the camera's range; a pixel above the
        // horizon does not.
        return OnPlane(px, py, arena_.water.Top()).has_value();
    }
    // The picture point of a world point (x from the left, y from the top).
    qb::Vector2 Project(const qb::Vector3& world) const {
        // Inverting the inverse gives the camera matrix back. After the division by w the
        // coordinates run from -1 to 1 with y upwards, so y is flipped: (0, 0) lands on (270, 480)
        // in a 540 x 960 picture. The result means something only for points in front of the
        // camera.
        glm::vec4 clip = glm::inverse(inverse_) * glm::vec4(world, 1);
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {(ndc.x + 1) * 0.5f * width_, (1 - ndc.y) * 0.5f * height_};
    }

private:
    // Expects 16 numbers column by column, which is also how glm indexes. The x of a translation
    // is number 12 in the list and goes to m[3][0].
    static glm::mat4 MatrixOf(const Json& values) {
        glm::mat4 m(1);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) m[column][row] = values.at(column * 4 + row).get<float>();
        return m;
    }
    // Where the ray through a pixel meets the horizontal plane at height planeY, or none.
    std::optional<qb::Vector3> OnPlane(float px, float py, float planeY) const {
        // Adding 0.5 aims at the middle of the pixel: at width 540, px 0 becomes about -0.998 and
        // not -1.
        const float x = (px + 0.5f) / width_ * 2 - 1;
        const float y = 1 - (py + 0.5f) / height_ * 2;
        // Depths -1 and 1 are the near and far ends of the view volume in OpenGL's convention, so
        // a to b spans what the camera can show along this pixel.
        glm::vec4 a = inverse_ * glm::vec4(x, y, -1, 1);
        glm::vec4 b = inverse_ * glm::vec4(x, y, 1, 1);
        qb::Vector3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w;
        qb::Vector3 way = to - from;
        // A ray that runs level never crosses the plane, and dividing by its height change would
        // blow up.
        if (std::abs(way.y) < 1e-6f) return std::nullopt;
        // The share of the way from near to far: from height 10 down to -10, a plane at 5 is
        // reached at 0.25. Values outside 0 to 1 lie before the near end or beyond the far one.
        const float t = (planeY - from.y) / way.y;
        if (t <= 0 || t >= 1) return std::nullopt;
        return from + way * t;
    }

    // How far inside a convex outline (corners by increasing angle) a point lies; negative outside.
    static float InsideDepth(const std::vector<qb::Vector2>& outline, qb::Vector2 p) {
        // Infinity is the neutral start for a minimum. It also means that an outline without
        // usable edges would count as containing everything.
        float depth = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const qb::Vector2 a = outline[i], edge = outline[(i + 1) % outline.size()] - a;
            const float length = glm::length(edge);
            // The cross product divided by the edge's length is the signed distance from the
            // edge's line, positive on the inner side. For the edge (0, 0) to (2, 0) and the point
            // (1, 0.5) it is (2 * 0.5 - 0) / 2 = 0.5. The smallest over the edges is the depth.
            // Edges of length zero are skipped because they would divide by zero.
            if (length > 0) depth = std::min(depth, (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) / length);
        }
        return depth;
    }

    int width_;
    int height_;
    const quorble::ArenaDefinition& arena_;
    std::vector<std::vector<qb::Vector2>> outlines_;
    glm::mat4 inverse_{1};
};

// A child of a layout node by name.
const Json* ChildNamed(const Json& node, const std::string& name) {
    // Looks at direct children only and returns the first match. The pointer leads into the given
    // JSON, so that document must stay alive and unchanged while it is used; null means no such
    // child.
    if (!node.contains("children")) return nullptr;
    for (const Json& child : node.at("children"))
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

// A rectangle in picture pixels with y downwards, so top is the smaller number. A positive grow
// widens it on all four sides.
struct Box {
    float left, top, right, bottom;
    bool Contains(float x, float y, float grow = 0) const {
        return x >= left - grow && x <= right + grow && y >= top - grow && y <= bottom + grow;
    }
};

TEST(QuorbleScreenshotTest, TheLastFrameShowsTheArenaTheWaterTheHudAndTheCharacters) {
    if (!qb::test::TestDisplay::Ensure())
        GTEST_SKIP() << "no display for the screenshot test: " << qb::test::TestDisplay::SkipReason();
    qb::test::TempFolder sandbox;
    const fs::path shot = sandbox.Path() / "match.png";
    const Outcome run = RunProgram({"--screenshot", shot.string(), "--frames", "30", "--seed", "7"}, sandbox.Path(),
                                   {.keepDisplay = true, .ignoreGlLeaks = true});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("screenshot: " + shot.string() + " (540 x 960, 30 frames after the countdown"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(sandbox.Path() / "xdg" / "quorble")) << "a screenshot keeps off the user's data";

    std::optional<Picture> picture = Picture::Load(shot);
    ASSERT_TRUE(picture) << "the PNG reads back: " << stbi_failure_reason();
    ASSERT_EQ(picture->width, 540);
    ASSERT_EQ(picture->height, 960);
    // With exceptions switched off, bad JSON gives a discarded value that is not an object, so the
    // next line reports it as a normal test failure.
    const Json side = Json::parse(ReadFile(shot.string() + ".json"), nullptr, false);
    ASSERT_TRUE(side.is_object()) << "the side file is JSON";
    // The side file's pixel positions fit the picture only if both speak of the same size.
    ASSERT_EQ(side.value("width", 0), 540);
    ASSERT_TRUE(side.at("camera").is_object()) << side.dump(2);
    const std::string arenaName = side.value("arena", "");
    // The side file says which arena was played. Its definition supplies both the geometry and the
    // expected colours, so the test holds no copies of them.
    auto arena = quorble::ArenaDefinition::Load(fs::path(QUORBLE_SOURCE_DIR) / "content/arenas" / (arenaName + ".json"),
                                                arenaName);
    ASSERT_TRUE(arena) << arena.ErrorMessage();
    // The view refers to the value inside `arena`, which stays in scope to the end of the test.
    const View view(side.at("camera"), picture->width, picture->height, arena.Value());
    const Rgb water = {arena.Value().water.color.r, arena.Value().water.color.g, arena.Value().water.color.b};

    std::vector<Box> bodies;
    for (const Json& c : side.at("characters")) {
        const Json& b = c.at("box");
        bodies.push_back({b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()});
    }

    // The HUD's kill counter, placed as its layout says on the 1080-unit-wide reference canvas.
    const Json layout =
        Json::parse(ReadFile(fs::path(QUORBLE_SOURCE_DIR) / "content/ui/GameplayUI.json"), nullptr, false);
    ASSERT_TRUE(layout.is_object());
    const Json* counter = ChildNamed(layout.at("root"), "KillCounter");
    ASSERT_TRUE(counter) << "GameplayUI has its KillCounter";
    const Json* counterText = ChildNamed(*counter, "KillText");
    ASSERT_TRUE(counterText);
    // Pixels per layout unit: 540 / 1080 = 0.5.
    const float unit = picture->width / 1080.0f;
    const Json& rect = counter->at("rect");
    // In the layout y counts upwards from the top edge, so positions below it are negative and are
    // negated here. A position of (40, -60) with size (200, 80), for example, gives left 20, top
    // 30, right 120 and bottom 70.
    const Box panel{rect.at("position").at(0).get<float>() * unit, -rect.at("position").at(1).get<float>() * unit,
                    (rect.at("position").at(0).get<float>() + rect.at("size").at(0).get<float>()) * unit,
                    (-rect.at("position").at(1).get<float>() + rect.at("size").at(1).get<float>()) * unit};
    const Json& panelColor = counter->at("image").at("color");
    const Rgb panelRgb = ColorOf(panelColor);
    // ColorOf leaves alpha out, so it is read separately; the panel's colour must be an array of
    // four.
    const float panelAlpha = panelColor.at(3).get<float>();
    // Reaches from the picture's corner to a little past the panel, so it covers the label as
    // well.
    const Box hud{0, 0, panel.right + 20 * unit, panel.bottom + 20 * unit};
    // Says whether a sample must be skipped because the HUD or a body may cover it. The extra 10
    // and 12 pixels keep edges out of the scene's colours.
    auto busy = [&](float x, float y) {
        if (hud.Contains(x, y, 10)) return true;
        for (const Box& b : bodies)
            if (b.Contains(x, y, 12)) return true;
        return false;
    };

    // The arena and the water, sampled on a grid away from the characters and the HUD.
    int arenaSeen = 0, arenaLike = 0, waterSeen = 0, waterLike = 0;
    // Both start outside the 0.6 to 1.45 that Resembles lets through, so the first water sample
    // replaces them. Without one the difference is -10 and the shading check fails.
    float waterDark = 10, waterBright = 0;
    // One sample per 8 x 8 block, near its middle: 67 columns by 120 rows in a 540 x 960 picture.
    for (int y = 4; y < picture->height; y += 8)
        for (int x = 4; x < picture->width; x += 8) {
            if (busy(static_cast<float>(x), static_cast<float>(y))) continue;
            const Rgb p = picture->At(x, y);
            // Samples must lie 0.4 inside a part or 0.6 clear of all parts; those in between
            // belong to neither count, since an edge pixel may mix two colours.
            if (int part = view.PartAt(static_cast<float>(x), static_cast<float>(y), 0.4f); part >= 0) {
                const qb::Color& c = arena.Value().parts[static_cast<std::size_t>(part)].color;
                ++arenaSeen;
                arenaLike += Resembles(p, {c.r, c.g, c.b});
            } else if (view.WaterAt(static_cast<float>(x), static_cast<float>(y), 0.6f)) {
                ++waterSeen;
                if (Resembles(p, water)) {
                    ++waterLike;
                    waterDark = std::min(waterDark, Brightness(p, water));
                    waterBright = std::max(waterBright, Brightness(p, water));
                }
            }
        }
    // The shares further down say little about a handful of samples, so a minimum number has to be
    // there first.
    ASSERT_GT(arenaSeen, 300) << "the camera sees the arena";
    ASSERT_GT(waterSeen, 200) << "the camera sees water around it";
    // More than 80 percent have to match, which leaves room for what the test does not model. With
    // 400 samples at least 321 must fit.
    EXPECT_GT(arenaLike, arenaSeen * 8 / 10)
        << arenaLike << " of " << arenaSeen << " arena samples in their part's colour";
    EXPECT_GT(waterLike, waterSeen * 8 / 10)
        << waterLike << " of " << waterSeen << " water samples in the water's colour";
    EXPECT_GT(waterBright - waterDark, 0.05f) << "the water is shaded as it moves, not one flat colour";

    // The HUD: the counter's panel over the scene, and its white label near it.
    int panelSeen = 0, panelLike = 0, labelPixels = 0;
    // Stays 3 pixels inside the panel to avoid its border.
    for (int y = static_cast<int>(panel.top) + 3; y < static_cast<int>(panel.bottom) - 3; ++y)
        for (int x = static_cast<int>(panel.left) + 3; x < static_cast<int>(panel.right) - 3; ++x) {
            const Rgb p = picture->At(x, y);
            // The panel is translucent and the scene behind it is unknown, so a range is checked:
            // alpha * colour over black up to alpha * colour + (1 - alpha) over white. For alpha
            // 0.5 and colour 0.2 that is 0.1 to 0.6, widened by 0.02 at each end.
            auto within = [&](float value, float colour) {
                return value >= panelAlpha * colour - 0.02f && value <= panelAlpha * colour + (1 - panelAlpha) + 0.02f;
            };
            ++panelSeen;
            panelLike += within(p.r, panelRgb.r) && within(p.g, panelRgb.g) && within(p.b, panelRgb.b);
        }
    // Reads the colour as six hex digits after the '#': "#FF8000" gives 255, 128 and 0, divided by
    // 255. A layout without a colour counts as white.
    const Rgb label = [&] {
        const std::string hex = counterText->at("text").value("color", "#FFFFFF");
        const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
        return Rgb{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
    }();
    for (int y = 0; y < static_cast<int>(hud.bottom); ++y)
        for (int x = 0; x < static_cast<int>(hud.right); ++x) {
            const Rgb p = picture->At(x, y);
            labelPixels +=
                std::max({std::abs(p.r - label.r), std::abs(p.g - label.g), std::abs(p.b - label.b)}) < 0.08f;
        }
    ASSERT_GT(panelSeen, 0);
    // The share is lower than for the arena because the label's own pixels lie over the panel and
    // need not fit its range.
    EXPECT_GT(panelLike, panelSeen * 6 / 10)
        << panelLike << " of " << panelSeen << " pixels of the kill counter's panel";
    EXPECT_GT(labelPixels, 20) << "the kill counter's label at the top of the screen";

    // The characters on the arena stand out from the part behind them where they project; the camera follows
    // the player, so the player is always among them.
    int checked = 0;
    bool playerChecked = false;
    for (const Json& c : side.at("characters")) {
        const std::string name = c.value("name", "");
        const auto& w = c.at("world");
        const qb::Vector3 feet{w.at(0).get<float>(), w.at(1).get<float>(), w.at(2).get<float>()};
        // The picture point at which this character's colour is sampled, as the side file gives
        // it.
        const float sx = c.at("screen").at(0).get<float>(), sy = c.at("screen").at(1).get<float>();
        const qb::Vector2 projected = view.Project(feet);
        const Json& b = c.at("box");
        const Box box{b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
        // Has to come before the projection is judged: for a point behind the camera it means
        // nothing.
        if (!c.value("inFront", false)) continue;
        // Ties the side file together: the camera matrices and the body boxes must describe the
        // same frame, with 2 pixels of slack.
        EXPECT_TRUE(box.Contains(projected.x, projected.y, 2)) << name << ": the feet project into the body's box";
        if (sx < 8 || sy < 8 || sx > picture->width - 9 || sy > picture->height - 9 || hud.Contains(sx, sy, 10))
            continue;
        if (arena.Value().PartUnder(feet, 0.0f) < 0) continue;  // not standing on the arena
        // The negative margin accepts points up to 0.5 outside a part's outline, so a character at
        // the rim is still compared with the part beside it.
        const int behind = view.PartAt(sx, sy, -0.5f);
        if (behind < 0) continue;
        const qb::Color& part = arena.Value().parts[static_cast<std::size_t>(behind)].color;
        // Averages 5 x 5 pixels so that a single odd pixel does not decide.
        const Rgb seen = picture->Mean(static_cast<int>(sx), static_cast<int>(sy), 2);
        // Stricter than the default tolerance of 0.1: a character counts as hidden only when its
        // colour is very close to the arena's.
        EXPECT_FALSE(Resembles(seen, {part.r, part.g, part.b}, 0.06f))
            << name << " at (" << sx << ", " << sy << ") looks like the arena part behind it";
        ++checked;
        playerChecked = playerChecked || c.value("player", false);
    }
    // The loop skips whatever it cannot judge, so it could end without a single comparison; this
    // and the next check make that a failure.
    EXPECT_TRUE(playerChecked) << "the player's character on the arena in view\n" << side.dump(2);
    EXPECT_GE(checked, 2) << "characters on the arena in view\n" << side.dump(2);
}

TEST(QuorbleScreenshotTest, WithoutADisplayItSaysSoAndExitsWith3) {
    qb::test::TempFolder sandbox;
    const fs::path shot = sandbox.Path() / "none.png";
    // keepDisplay stays false, so the program starts without the display variables.
    const Outcome run =
        RunProgram({"--screenshot", shot.string(), "--frames", "5"}, sandbox.Path(), {.ignoreGlLeaks = true});
    // 3 is kept apart from 2 for bad options and 1 for a missing folder, so a caller can tell a
    // machine without a display from a mistake.
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("no display found; a screenshot needs a window"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(run.err.find("running headless"), std::string::npos) << "no headless stand-in for a picture";
}

TEST(QuorbleScreenshotTest, APictureForAFolderThatIsNotThereIsRefusedBeforeTheGameStarts) {
    qb::test::TempFolder sandbox;
    const fs::path shot = sandbox.Path() / "missing" / "shot.png";
    const Outcome run =
        RunProgram({"--screenshot", shot.string(), "--frames", "5"}, sandbox.Path(), {.ignoreGlLeaks = true});
    // The options are well formed, so this is exit code 1 and not 2. There is no display here
    // either, which means that the folder is checked before the display.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("screenshot not taken: the folder " + shot.parent_path().string() + " does not exist"),
              std::string::npos)
        << run.err;
    // A run that starts prints the note about its data folder, so its absence shows that the
    // refusal came first.
    EXPECT_EQ(run.err.find("data folder:"), std::string::npos) << "nothing was started";
    EXPECT_FALSE(fs::exists(shot.parent_path()));
}

struct BadScreenshotOptions {
    std::vector<std::string> arguments;
    const char* reason;
};

TEST(QuorbleScreenshotTest, ScreenshotOptionsThatDoNotGoTogetherAreRefusedWithExitCode2) {
    qb::test::TempFolder sandbox;
    // Covers options that lack their partner, values just outside 1 to 36000, options that exclude
    // each other, and a value given to a plain switch.
    const std::vector<BadScreenshotOptions> cases = {
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--frames", "10"}, "--frames needs --screenshot FILE"},
        {{"--frame-times"}, "--frame-times needs --screenshot FILE"},
        {{"--screenshot=", "--frames", "1"}, "--screenshot needs a file"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames takes a whole number from 1 to 36000, not '0'"},
        {{"--screenshot", "a.png", "--frames", "36001"}, "not '36001'"},
        {{"--screenshot", "a.png", "--frames", "1", "--headless"}, "--screenshot cannot be combined with --headless"},
        {{"--screenshot", "a.png", "--frames", "1", "--matches", "2"},
         "--screenshot cannot be combined with --matches"},
        {{"--screenshot", "a.png", "--frames", "1", "--frame-times=yes"}, "option --frame-times takes no value"},
    };
    for (const BadScreenshotOptions& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "] ";
        const Outcome outcome = RunProgram(c.arguments, sandbox.Path(), {.ignoreGlLeaks = true});
        EXPECT_EQ(outcome.exitCode, 2) << shown;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << shown << "\n" << outcome.err;
        // The seven blanks line this second usage form up under the first, after "usage: ".
        EXPECT_NE(outcome.err.find("       quorble --screenshot FILE --frames N"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

}  // namespace
