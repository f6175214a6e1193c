// The Dear ImGui drawing of UI draw lists, checked on the vertex output of a headless context (fonts baked,
// nothing uploaded): positions after the screen flip, texture coordinates, colours, clip rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/log/Log.h"
#include "platform/ui/UI.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/LogConsole.h"
#include "support/TestWorld.h"
#include "support/uidraw/ScopedLogCapture.h"

namespace qb {
namespace {

// The flip turns a game y into 960 - y; the expected positions below follow from that.
constexpr Vector2 kScreen{540, 960};

// One size keeps the atlas small; the label face is whatever the machine has (the built-in font otherwise).
ImGuiUIBackendDef SmallFonts() {
    ImGuiUIBackendDef def;
    def.fonts.textSizes = {32};
    def.fonts.consoleSize = 13;
    return def;
}

using LogCapture = test::ScopedLogCapture;

UIDrawCommand Quad(Vector2 min, Vector2 max, Color color = {1, 1, 1, 1}) {
    UIDrawCommand c;
    // Bottom left, top left, top right, bottom right, with y upwards. Tests that change one corner
    // by index or turn a quad rely on this order.
    c.corners = {Vector2(min.x, min.y), Vector2(min.x, max.y), Vector2(max.x, max.y), Vector2(max.x, min.y)};
    c.color = color;
    return c;
}

UIDrawCommand Label(Vector2 min, Vector2 max, std::vector<TextRun> runs, int size, UIAlignment alignment) {
    // The quad's own colour stays white; the colours of the text come from its runs.
    UIDrawCommand c = Quad(min, max);
    c.kind = UIDrawCommand::Kind::Text;
    c.runs = std::move(runs);
    c.fontSize = size;
    c.alignment = alignment;
    return c;
}

// Every test starts with a fresh backend and no renderer. Build() runs one frame, and Vertices()
// and Commands() turn its draw list into something to compare. Both accept the null that Build()
// returns when nothing was built, so "nothing drawn" shows up as an empty vector.
class ImGuiUIBackendTest : public ::testing::Test {
protected:
    // Builds a frame of these commands; the background list's vertices and commands are what the UI drew.
    const ImDrawList* Build(std::vector<UIDrawCommand> commands) {
        UIDrawList list;
        list.commands = std::move(commands);
        // The returned list lives in ImGui's context and is overwritten by the next frame.
        // Vertices() copies out of it, while Commands() returns pointers into it that must be used
        // before another Build().
        ui->BuildFrame(list, kScreen);
        ImDrawData* data = ui->DrawData();
        if (!data || data->CmdListsCount == 0) return nullptr;
        return data->CmdLists[0];
    }
    static std::vector<ImDrawVert> Vertices(const ImDrawList* list) {
        if (!list) return {};
        return {list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size};
    }
    static std::vector<const ImDrawCmd*> Commands(const ImDrawList* list) {
        std::vector<const ImDrawCmd*> out;
        if (!list) return out;
        // Callback entries and leftover commands without indices draw no triangles and are dropped
        // here. A test that looks for callbacks has to walk CmdBuffer itself.
        for (const ImDrawCmd& c : list->CmdBuffer)
            if (c.ElemCount > 0) out.push_back(&c);
        return out;
    }

    std::unique_ptr<ImGuiUIBackend> ui = std::make_unique<ImGuiUIBackend>(SmallFonts());
};

TEST_F(ImGuiUIBackendTest, PlainQuadsLandWhereTheGameSeesThemAfterTheFlip) {
    struct Case {
        std::string name;
        std::array<Vector2, 4> corners;  // bottom left, top left, top right, bottom right (game screen)
        std::vector<ImVec2> expected;    // the four vertices in ImGui's coordinates
    };
    // The vertices come out as corners 0, 3, 2, 1: bottom left, bottom right, top right, top left.
    // In the first case (10, 20) becomes (10, 940) and then (110, 20) becomes (110, 940). The
    // turned quad shows that the order follows the corners and not the box around them. Later
    // tests use v[0] as bottom left and v[2] as top right.
    const std::vector<Case> cases{
        {"bottom-left box",
         {Vector2(10, 20), Vector2(10, 70), Vector2(110, 70), Vector2(110, 20)},
         {{10, 940}, {110, 940}, {110, 890}, {10, 890}}},
        {"top strip",
         {Vector2(0, 900), Vector2(0, 960), Vector2(540, 960), Vector2(540, 900)},
         {{0, 60}, {540, 60}, {540, 0}, {0, 0}}},
        {"turned a quarter",
         {Vector2(200, 200), Vector2(150, 200), Vector2(150, 300), Vector2(200, 300)},
         {{200, 760}, {200, 660}, {150, 660}, {150, 760}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDrawCommand cmd;
        cmd.corners = c.corners;
        cmd.color = {1, 0.5f, 0, 0.5f};
        auto v = Vertices(Build({cmd}));
        ASSERT_EQ(v.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].pos.x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(v[i].pos.y, c.expected[i].y) << i;
            // A channel of 0.5 is 127.5 out of 255 and rounds up to 128.
            EXPECT_EQ(v[i].col, IM_COL32(255, 128, 0, 128));
            EXPECT_EQ(v[i].uv.x, ui->Fonts().Atlas().TexUvWhitePixel.x) << "a plain quad samples the white pixel";
        }
    }
}

TEST_F(ImGuiUIBackendTest, ClipRectanglesBecomeImGuiClipRectanglesWithinTheScreen) {
    UIDrawCommand free = Quad({0, 0}, {50, 50});
    UIDrawCommand clipped = Quad({0, 0}, {50, 50});
    clipped.clip = UIRect{{10, 20}, {110, 220}};
    UIDrawCommand beyond = Quad({0, 0}, {50, 50});
    // The x range is cut from -100..1000 to 0..540. The top, 2000, is cut to 960 and flips to 0,
    // and the bottom, 900, flips to 60.
    beyond.clip = UIRect{{-100, 900}, {1000, 2000}};
    auto cmds = Commands(Build({free, clipped, beyond}));
    ASSERT_EQ(cmds.size(), 3u) << "each clip change starts a draw command";
    // ImGui's clip rectangle holds the minimum corner in x and y and the maximum corner in z and
    // w, not a width and a height.
    EXPECT_EQ(cmds[0]->ClipRect.x, 0);
    EXPECT_EQ(cmds[0]->ClipRect.w, 960) << "unclipped: the whole screen";
    const ImVec4& c = cmds[1]->ClipRect;
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.y, 740) << "the clip's top (220) measured from ImGui's top";
    EXPECT_EQ(c.z, 110);
    EXPECT_EQ(c.w, 940);
    const ImVec4& b = cmds[2]->ClipRect;
    EXPECT_EQ(b.x, 0) << "a clip beyond the screen is cut to it";
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.z, 540);
    EXPECT_EQ(b.w, 60);
}

TEST_F(ImGuiUIBackendTest, BadCommandsAreSkippedAndAScreenWithoutAreaBuildsNothing) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    UIDrawCommand broken = Quad({0, 0}, {50, 50});
    // One bad coordinate is enough to drop the whole quad. The other three commands fail for
    // different reasons: a clip of zero width, a position right of the 540-pixel screen, and an
    // alpha of zero.
    broken.corners[2].x = nan;
    UIDrawCommand emptyClip = Quad({0, 0}, {50, 50});
    emptyClip.clip = UIRect{{10, 10}, {10, 50}};
    UIDrawCommand offScreen = Quad({600, 0}, {700, 50});
    UIDrawCommand invisible = Quad({0, 0}, {50, 50}, {1, 1, 1, 0});
    EXPECT_TRUE(Vertices(Build({broken, emptyClip, offScreen, invisible})).empty());
    // Skipped commands still count as received; only `drawn` stays at zero.
    EXPECT_EQ(ui->LastStats().commands, 4);
    EXPECT_EQ(ui->LastStats().drawn, 0);

    UIDrawList list;
    list.commands = {Quad({0, 0}, {50, 50})};
    ui->BuildFrame(list, {0, 960});
    EXPECT_EQ(ui->DrawData(), nullptr);
    // NaN is neither above nor below zero, so a plain test for a size of zero or less would let it
    // through. It needs its own case beside the zero width.
    ui->BuildFrame(list, {nan, 960});
    EXPECT_EQ(ui->DrawData(), nullptr);
}

class SpriteImageTest : public ImGuiUIBackendTest {
protected:
    void SetUp() override {
        auto atlas = std::make_shared<SpriteAtlas>("Panels");
        atlas->Add({.name = "Frame", .rect = {0, 0, 32, 32}, .border = {8, 8, 8, 8}});
        atlas->Add({.name = "Icon", .rect = {32, 16, 32, 16}});
        UITextureImage pixels{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200)};
        ASSERT_TRUE(ui->Sprites().AddAtlas(atlas, pixels));
    }
    // Inside this fixture the name Image means this method and hides the UI component of the same
    // name.
    UIDrawCommand Image(std::string sprite, ImageType type, Vector2 min = {0, 0}, Vector2 max = {200, 100}) {
        UIDrawCommand c = Quad(min, max);
        c.sprite = {"Panels", std::move(sprite)};
        c.imageType = type;
        return c;
    }
    static std::vector<float> Distinct(std::vector<float> values) {
        // std::unique only drops neighbours, so equal values must first be brought together. The
        // tolerance merges an edge shared by several quads when rounding left it slightly
        // different. The smallest of each group survives and is then compared exactly.
        std::sort(values.begin(), values.end());
        values.erase(
            std::unique(values.begin(), values.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
            values.end());
        return values;
    }
};

TEST_F(SpriteImageTest, SlicedImagesKeepTheirBordersInPixelsAndStretchTheMiddle) {
    auto v = Vertices(Build({Image("Frame", ImageType::Sliced)}));
    // Three columns by three rows of four vertices each, with no vertices shared between the
    // cells.
    ASSERT_EQ(v.size(), 36u) << "nine quads";
    std::vector<float> xs, ys, us, vs;
    for (const ImDrawVert& p : v) {
        xs.push_back(p.pos.x);
        ys.push_back(p.pos.y);
        us.push_back(p.uv.x);
        vs.push_back(p.uv.y);
    }
    EXPECT_EQ(Distinct(xs), (std::vector<float>{0, 8, 192, 200})) << "8-pixel borders at 100 pixels per unit";
    // The box is 100 high at the bottom of the screen, so it spans 860 to 960 after the flip, with
    // the borders 8 pixels in from each end.
    EXPECT_EQ(Distinct(ys), (std::vector<float>{860, 868, 952, 960}));
    // In texels the columns are 0, 8, 24 and 32 out of 64. These fractions are exact in binary,
    // which lets them be compared with plain equality.
    EXPECT_EQ(Distinct(us), (std::vector<float>{0, 0.125f, 0.375f, 0.5f})) << "the sprite is the atlas's left half";
    EXPECT_EQ(Distinct(vs), (std::vector<float>{0, 0.125f, 0.375f, 0.5f}));
}

TEST_F(SpriteImageTest, ImagesSampleTheirSpritesRectangleTopRowFirst) {
    auto v = Vertices(Build({Image("Icon", ImageType::Simple, {0, 0}, {64, 32})}));
    ASSERT_EQ(v.size(), 4u);
    // First vertex: the quad's bottom-left corner, which shows the sprite's bottom-left texel (the rectangle's
    // lower edge, counted from the texture's top).
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(v[0].uv.y, 0.5f);
    // The top-right vertex: the right edge is 64 / 64 = 1 and the top edge is 16 / 64 = 0.25,
    // smaller than the bottom's 32 / 64 because v grows downwards from the texture's top row.
    EXPECT_FLOAT_EQ(v[2].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.25f);
}

TEST_F(SpriteImageTest, FilledImagesAndPreservedAspectShapeTheVertices) {
    UIDrawCommand radial = Image("Icon", ImageType::Filled, {0, 0}, {100, 100});
    radial.fillMethod = FillMethod::Radial360;
    // Half a turn from the bottom middle passes the two left corners and ends at the top middle.
    // With the centre, (50, 50) in the game and (50, 910) after the flip, that makes the five
    // vertices.
    radial.fillAmount = 0.5f;
    auto v = Vertices(Build({radial}));
    ASSERT_EQ(v.size(), 5u) << "one fan: centre, two ray ends and two corners";
    EXPECT_FLOAT_EQ(v[0].pos.x, 50);
    EXPECT_FLOAT_EQ(v[0].pos.y, 910);
    for (const ImDrawVert& p : v) EXPECT_LE(p.pos.x, 50.0f) << "clockwise from the bottom: the left half";

    UIDrawCommand kept = Image("Icon", ImageType::Simple, {0, 0}, {100, 100});
    kept.preserveAspect = true;
    auto k = Vertices(Build({kept}));
    ASSERT_EQ(k.size(), 4u);
    // The width of 100 is kept and the height becomes 50, from y 25 to 75 in the game, which flips
    // to 935 and 885.
    EXPECT_FLOAT_EQ(k[0].pos.y, 935) << "a 2:1 sprite in a square: 50 pixels high, centred";
    EXPECT_FLOAT_EQ(k[2].pos.y, 885);
    EXPECT_FLOAT_EQ(k[0].pos.x, 0);
}

TEST_F(SpriteImageTest, TheGreyLookUsesTheGreyTextureAndAGreyTint) {
    UIDrawCommand normal = Image("Icon", ImageType::Simple);
    normal.color = {1, 0, 0, 1};
    UIDrawCommand grey = normal;
    grey.grayscale = true;
    auto cmds = Commands(Build({normal, grey}));
    // The two quads share sprite, place and clip, so only a different texture can split them into
    // two commands.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_NE(cmds[0]->TextureId, cmds[1]->TextureId);
    EXPECT_NE(cmds[1]->TextureId, nullptr);
    // `cmds` points into the previous frame's draw list, so it is not used again after this
    // Build().
    auto v = Vertices(Build({grey}));
    ASSERT_EQ(v.size(), 4u);
    // Red counts for about 0.299 of the luminance, and 0.299 * 255 is about 76. The tint has to be
    // greyed as well as the texture, or a red tint would colour the grey picture.
    EXPECT_EQ(v[0].col, IM_COL32(76, 76, 76, 255)) << "red's luminance";
}

TEST_F(SpriteImageTest, AnUnknownSpriteIsDrawnPlainAndReportedOnce) {
    // The capture has to be in place before the first frame, since the warnings are not repeated
    // in later ones.
    LogCapture log;
    UIDrawCommand missing = Image("Nope", ImageType::Sliced);
    UIDrawCommand noAtlas = missing;
    noAtlas.sprite = {"Elsewhere", "Icon"};
    for (int frame = 0; frame < 3; ++frame) {
        auto v = Vertices(Build({missing, noAtlas}));
        // Four vertices for each command: with no known sprite there are no borders to slice by,
        // so even the sliced image falls back to a single quad.
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(v[0].uv.x, ui->Fonts().Atlas().TexUvWhitePixel.x);
    }
    // Three frames with two unknown sprites meet the problem six times, but each sprite is
    // reported only once.
    EXPECT_EQ(log.sink.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.sink.Contains(LogLevel::Warning, "sprite 'Nope' in atlas 'Panels' is not known"));
    EXPECT_TRUE(log.sink.Contains(LogLevel::Warning, "atlas 'Elsewhere' (of sprite 'Icon') is not known"));
}

TEST_F(ImGuiUIBackendTest, BuiltInShapesAreAntiAliasedAndStayInsideTheirQuad) {
    for (const char* name : {"RoundedRect", "Circle"}) {
        SCOPED_TRACE(name);
        UIDrawCommand shape = Quad({100, 100}, {300, 200}, {0, 0, 1, 1});
        shape.sprite = {"builtin", name};
        auto v = Vertices(Build({shape}));
        // A plain quad would give four vertices, so this proves that an outline was built.
        ASSERT_GT(v.size(), 8u);
        int solid = 0;
        for (const ImDrawVert& p : v) {
            EXPECT_GE(p.pos.x, 99.0f);  // the fringe reaches half a pixel out
            EXPECT_LE(p.pos.x, 301.0f);
            EXPECT_GE(p.pos.y, 759.0f);
            EXPECT_LE(p.pos.y, 861.0f);
            if (p.col == IM_COL32(0, 0, 255, 255)) ++solid;
        }
        // Every solid vertex on the shape's edge is paired with a transparent one just outside it,
        // so exactly half of them carry the full colour.
        EXPECT_EQ(solid * 2, static_cast<int>(v.size())) << "an inner ring and a transparent fringe";
    }
    UIDrawCommand corner = Quad({100, 100}, {300, 200});
    corner.sprite = {"builtin", "RoundedRect"};
    // The quad's own top-left corner, (100, 760) after the flip, would fall in this small square
    // if it were drawn unrounded.
    for (const ImDrawVert& p : Vertices(Build({corner})))
        EXPECT_FALSE(p.pos.x < 101 && p.pos.y < 761) << "the top-left corner is rounded away";
}

TEST_F(ImGuiUIBackendTest, FilledBuiltInShapesAreCutWithoutFringes) {
    UIDrawCommand ring = Quad({0, 0}, {100, 100});
    ring.sprite = {"builtin", "Circle"};
    ring.imageType = ImageType::Filled;
    ring.fillMethod = FillMethod::Radial360;
    ring.fillAmount = 0.25f;
    auto v = Vertices(Build({ring}));
    ASSERT_FALSE(v.empty());
    // Each vertex must have the full colour, since a transparent one along a cut would show as a
    // seam. A quarter turn from the bottom covers x 0 to 50 and y 0 to 50 in the game, which is
    // 910 to 960 here; the bounds leave 0.01 for rounding.
    for (const ImDrawVert& p : v) {
        EXPECT_EQ(p.col, IM_COL32_WHITE) << "no transparent fringe between the pieces";
        EXPECT_LE(p.pos.x, 50.01f) << "a quarter clockwise from the bottom: the lower left";
        EXPECT_GE(p.pos.y, 909.99f);
    }
}

TEST_F(ImGuiUIBackendTest, TheThreeDObjectShowsThePreviewTextureRowZeroAtTheBottom) {
    std::vector<std::pair<int, int>> asked;
    // The callback stays in the backend and writes to the local `asked` through a reference, so no
    // frame may be built with it once this test has ended. It is replaced further down.
    ui->SetPreviewTextures([&](const UIDrawCommand&, int w, int h) {
        asked.emplace_back(w, h);
        return std::uintptr_t{77};
    });
    // The width of 200.4 pixels shows that the size is made whole before it is asked for: 200, not
    // 201.
    UIDrawCommand preview = Quad({20, 40}, {220.4f, 340});
    preview.kind = UIDrawCommand::Kind::Object3D;
    const ImDrawList* list = Build({preview});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(200, 300)) << "the quad's size in pixels";
    auto cmds = Commands(list);
    ASSERT_EQ(cmds.size(), 1u);
    // The callback's number travels unchanged as ImGui's texture id. With no renderer attached,
    // nothing looks it up.
    EXPECT_EQ(cmds[0]->TextureId, reinterpret_cast<ImTextureID>(77));
    auto v = Vertices(list);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].pos.y, 920);
    // The reverse of a sprite, whose bottom edge has the larger v: this texture's row zero is the
    // bottom of the picture.
    EXPECT_EQ(v[0].uv.y, 0) << "the quad's bottom shows the texture's first row";
    EXPECT_EQ(v[2].uv.y, 1);

    // Zero means that there is no texture for the object; it must not be drawn as a texture id.
    ui->SetPreviewTextures([](const UIDrawCommand&, int, int) { return std::uintptr_t{0}; });
    EXPECT_TRUE(Vertices(Build({preview})).empty()) << "no texture: nothing drawn";
}

// The picture holds colour × alpha where a soft effect lies over nothing: blended once more by alpha, every
// soft edge of it would turn dark.
TEST_F(ImGuiUIBackendTest, TheThreeDObjectsPictureBlendsPremultipliedAndTheStateIsResetAfter) {
    ui->SetPreviewTextures([](const UIDrawCommand&, int, int) { return std::uintptr_t{77}; });
    UIDrawCommand preview = Quad({20, 40}, {220, 340}, {1, 0.5f, 1, 0.5f});
    preview.kind = UIDrawCommand::Kind::Object3D;
    const ImDrawList* list = Build({preview});
    ASSERT_NE(list, nullptr);
    int before = -1, drawn = -1, after = -1;
    // The buffer is walked directly because callbacks have no elements and Commands() would drop
    // them. `before` ends as the last blending callback ahead of the picture, and `after` as the
    // first reset behind it; -1 means not found.
    for (int i = 0; i < list->CmdBuffer.Size; ++i) {
        const ImDrawCmd& c = list->CmdBuffer[i];
        if (c.UserCallback == ImDrawCallback_ResetRenderState && drawn >= 0 && after < 0) after = i;
        if (c.UserCallback && c.UserCallback != ImDrawCallback_ResetRenderState && drawn < 0) before = i;
        if (c.ElemCount > 0 && c.TextureId == reinterpret_cast<ImTextureID>(77)) drawn = i;
    }
    EXPECT_GE(before, 0) << "a blending callback before the picture";
    EXPECT_GT(drawn, before);
    EXPECT_GT(after, drawn) << "Dear ImGui's state back after it";
    // Red is 1 * 0.5, or 128; green is 0.5 * 0.5 = 0.25, or 64; alpha itself stays at 128.
    for (const ImDrawVert& v : Vertices(list))
        EXPECT_EQ(v.col, IM_COL32(128, 64, 128, 128)) << "the tint premultiplied";
}

TEST_F(ImGuiUIBackendTest, TextRunsKeepTheirColoursAndAlignInTheirBox) {
    std::vector<TextRun> runs{{"AB", {1, 0, 0, 1}}, {"CD", {0, 1, 0, 0.5f}}};
    auto v = Vertices(Build({Label({100, 100}, {400, 200}, runs, 32, UIAlignment::MiddleLeft)}));
    ASSERT_EQ(v.size(), 16u) << "four glyphs";
    // Glyphs come out in reading order with four vertices each, so the first eight belong to "AB"
    // and the last eight to "CD".
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i].col, IM_COL32(255, 0, 0, 255));
    for (int i = 8; i < 16; ++i) EXPECT_EQ(v[i].col, IM_COL32(0, 255, 0, 128));

    struct Case {
        UIAlignment alignment;
        float expectedLeft;    // where the text's ink starts, relative to the box's left edge, as a share of the
        float expectedBottom;  // free room; and the same for the bottom in ImGui's y
    };
    // Measures the box around the drawn glyphs, returned as left, right, top and bottom in ImGui's
    // coordinates. With no glyphs the huge starting values remain and the range checks below fail.
    auto extent = [&](UIAlignment a) {
        auto vs = Vertices(Build({Label({100, 100}, {400, 200}, {{"Hi", {1, 1, 1, 1}}}, 32, a)}));
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const ImDrawVert& p : vs) {
            minX = std::min(minX, p.pos.x);
            maxX = std::max(maxX, p.pos.x);
            minY = std::min(minY, p.pos.y);
            maxY = std::max(maxY, p.pos.y);
        }
        return std::array<float, 4>{minX, maxX, minY, maxY};
    };
    auto left = extent(UIAlignment::UpperLeft);
    auto centre = extent(UIAlignment::MiddleCenter);
    auto right = extent(UIAlignment::LowerRight);
    // The label's box spans x 100 to 400 and y 760 to 860 after the flip. The margins leave room
    // for the blank space round the glyphs, which depends on the font found on the machine.
    EXPECT_GE(left[0], 100.0f);
    EXPECT_LT(left[0], 110.0f);
    EXPECT_GE(left[2], 760.0f) << "upper: just below the box's top (y 760 in ImGui)";
    EXPECT_LT(left[2], 780.0f);
    EXPECT_NEAR((centre[0] + centre[1]) / 2, 250.0f, 4.0f);
    EXPECT_LE(right[1], 400.5f);
    EXPECT_GT(right[1], 390.0f);
    EXPECT_LE(right[3], 860.5f) << "lower: the line sits on the box's bottom";
    // The middle label is compared with the upper-left one by width alone, so a change of scale
    // would show even where the position is right.
    EXPECT_NEAR(centre[1] - centre[0], left[1] - left[0], 0.01f) << "alignment moves, never reshapes";
}

// Labels measure their font in canvas units: on a canvas at half scale the same label draws half as tall.
class CanvasTextTest : public test::EngineTest {
protected:
    // Takes one label through the whole path, from components to layout to draw list to vertices,
    // and returns the height of its glyphs in pixels.
    float InkHeight(float canvasScale) {
        UISystem::SetScreenSize(kScreen);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>().SetScaleFactor(canvasScale);
        GameObject& label = GameObject::Create("Label");
        label.transform().SetParent(&canvas.transform(), false);
        label.AddComponent<RectTransform>().SetSizeDelta({400, 100});
        Text& text = label.AddComponent<Text>();
        text.SetText("H");
        text.SetFontSize(60);
        // The draw list takes its rectangles from the layout, so the layout is brought up to date
        // after the last change to the label.
        UISystem::UpdateLayout();
        UIDrawList list = UISystem::BuildDrawList();
        ui.BuildFrame(list, kScreen);
        // The canvas is removed before the next call makes its own; otherwise the second draw list
        // would hold both labels and measure them together. The vertices read below are already in
        // the backend and do not need the objects.
        Destroy(canvas);
        world.Step();
        ImDrawData* data = ui.DrawData();
        if (!data || data->CmdListsCount == 0) return 0;
        float minY = 1e9f, maxY = -1e9f;
        for (const ImDrawVert& p : data->CmdLists[0]->VtxBuffer) {
            minY = std::min(minY, p.pos.y);
            maxY = std::max(maxY, p.pos.y);
        }
        return maxY - minY;
    }
    ImGuiUIBackend ui{SmallFonts()};
};

TEST_F(CanvasTextTest, FontSizesAreCanvasUnitsScaledWithTheirWidget) {
    float full = InkHeight(1.0f);
    float half = InkHeight(0.5f);
    // An undrawn label gives a height of 0, and 0 is half of 0, so without this check the
    // comparison would pass with nothing on the screen.
    ASSERT_GT(full, 20.0f);
    EXPECT_NEAR(half, full / 2, 0.5f);
}

TEST_F(ImGuiUIBackendTest, TheConsoleWindowIsDrawnOverTheUIOnlyWhileVisible) {
    LogConsole console;
    ui->SetConsole(&console);
    console.Write(LogLevel::Error, "boom");
    UIDrawList list;
    list.commands = {Quad({0, 0}, {50, 50})};
    ui->BuildFrame(list, kScreen);
    // ImGui keeps the UI's background list apart from each window's list, so the number of lists
    // tells whether the console was drawn.
    EXPECT_EQ(ui->DrawData()->CmdListsCount, 1) << "hidden: the UI alone";
    console.SetVisible(true);
    ui->BuildFrame(list, kScreen);
    ASSERT_GE(ui->DrawData()->CmdListsCount, 2);
    // The lists are drawn in order. The first still holds just the quad's four vertices, so the
    // console neither covers it from below nor mixes into it.
    EXPECT_EQ(ui->DrawData()->CmdLists[0]->VtxBuffer.Size, 4) << "the UI first, under the window";
    EXPECT_GT(ui->DrawData()->CmdLists[1]->VtxBuffer.Size, 100);
    // The console is destroyed at the end of this body, before the fixture's backend, which must
    // not keep a pointer to it.
    ui->SetConsole(nullptr);
}

TEST_F(ImGuiUIBackendTest, TheConsoleShowsALinesColourTagsAsColoursAndKeepsItsText) {
    LogConsole console;
    ui->SetConsole(&console);
    console.SetVisible(true);
    UIDrawList list;
    // The glyph colours of the console window for one line.
    auto colours = [&](const std::string& line) {
        // Clearing first leaves one line in the console, so the two counts differ only by what
        // that line draws.
        console.Clear();
        console.Write(LogLevel::Info, line);
        ui->BuildFrame(list, kScreen);
        std::map<ImU32, int> count;
        if (ui->DrawData()->CmdListsCount >= 2)
            for (const ImDrawVert& v : Vertices(ui->DrawData()->CmdLists[1])) ++count[v.col];
        return count;
    };
    const ImU32 yellow = IM_COL32(255, 255, 0, 255);
    const std::map<ImU32, int> plain = colours("Completed load MainMenuUI addressable in device");
    const std::map<ImU32, int> tagged =
        colours("<color=yellow>Completed load MainMenuUI addressable in device</color>");
    // Nothing else in the console's window is yellow, so the yellow found in the tagged case can
    // only come from the tag.
    EXPECT_EQ(plain.count(yellow), 0u);
    ASSERT_EQ(tagged.count(yellow), 1u) << "the tagged piece is drawn yellow";
    // The same glyphs, only coloured: the tags themselves are not drawn.
    int plainVertices = 0, taggedVertices = 0;
    // The sums take in the window's own shapes too, which are the same both times. Tags drawn as
    // text would add four vertices for each visible character.
    for (const auto& [colour, n] : plain) plainVertices += n;
    for (const auto& [colour, n] : tagged) taggedVertices += n;
    EXPECT_EQ(taggedVertices, plainVertices);
    // The stored line keeps its tags; they are only interpreted when the line is drawn.
    EXPECT_EQ(console.LineAt(0).text, "<color=yellow>Completed load MainMenuUI addressable in device</color>");
    ui->SetConsole(nullptr);
}

}  // namespace
}  // namespace qb
