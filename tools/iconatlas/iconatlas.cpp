// iconatlas: draws the rank-icon, skill-icon and UI-icon atlases (PNG plus an atlas description) from the tables.
//
//   iconatlas --ranks content/tables/RankConfig.json --skills content/tables/SkillLibraryConfig.json
//             --skins content/tables/SkinConfig.json --out <dir>
//   iconatlas --help
//
// Writes <dir>/rank_icons.png and rank_icons.json (one 64-pixel icon per rank row, named by its iconName) and
// <dir>/skill_icons.png and skill_icons.json (one per skill id of the library, named by the id). The
// descriptions read {"texture": "rank_icons.png", "sprites": [{"name", "x", "y", "width", "height"}]}.
// Rank icons: the tier is the badge's shape and metal (bronze shield, silver hexagon, gold crest, diamond
// gem), the step within the tier is one to three chevrons. Skill icons: a coloured disc with a white glyph
// per skill. <dir>/ui_icons.png and ui_icons.json hold the dialogs' pictures of various sizes: lit and dark
// stars, a switch on and off, a tick, a coin, and one figure per skin row of SkinConfig (its two colours),
// named by the skin's prefabName. Everything is drawn here from shapes, four times supersampled, so nothing binary is committed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int kIcon = 64;
constexpr int kSuper = 4;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    float r, g, b;
};

Rgb Shade(Rgb c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f)};
}

struct Point {
    double x, y;
};

// A test of whether a point (in icon units, 0..64, y down) lies inside a shape.
using Shape = std::function<bool(double, double)>;

Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(double cx, double cy, double r0, double r1) {
    return [=](double x, double y) {
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}

Shape Polygon(std::vector<Point> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside;
    };
}

// A thick segment with round ends.
Shape Line(Point a, Point b, double width) {
    return [=](double x, double y) {
        double dx = b.x - a.x, dy = b.y - a.y;
        double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        double px = a.x + t * dx - x, py = a.y + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](double x, double y) {
        for (const Shape& s : parts)
            if (s(x, y)) return true;
        return false;
    };
}

Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// Scales a polygon about a centre (for outlines and insets).
std::vector<Point> Scaled(const std::vector<Point>& pts, Point c, double f) {
    std::vector<Point> out;
    for (const Point& p : pts) out.push_back({c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f});
    return out;
}

std::vector<Point> RegularPolygon(Point c, double r, int sides, double startDegrees) {
    std::vector<Point> pts;
    for (int i = 0; i < sides; ++i) {
        double a = (startDegrees + 360.0 * i / sides) * kPi / 180.0;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// One icon, drawn in layers at four times the resolution, then averaged down with alpha. Shapes take pixel
// coordinates of the icon (y down); the rank and skill icons are 64 pixels square.
class Icon {
public:
    explicit Icon(int width = kIcon, int height = kIcon)
        : width_(width),
          height_(height),
          rgba_(static_cast<std::size_t>(width * kSuper) * static_cast<std::size_t>(height * kSuper) * 4, 0.f) {}

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(const Shape& shape, Rgb c) {
        const int w = width_ * kSuper, h = height_ * kSuper;
        for (int sy = 0; sy < h; ++sy) {
            for (int sx = 0; sx < w; ++sx) {
                double x = (sx + 0.5) / kSuper, y = (sy + 0.5) / kSuper;
                if (!shape(x, y)) continue;
                float* p = &rgba_[(static_cast<std::size_t>(sy) * w + sx) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 1.f;
            }
        }
    }

    // Copies the averaged icon into the atlas at (ox, oy).
    void Blit(std::vector<unsigned char>& atlas, int atlasWidth, int ox, int oy) const {
        const int w = width_ * kSuper;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int j = 0; j < kSuper; ++j) {
                    for (int i = 0; i < kSuper; ++i) {
                        const float* p = &rgba_[(static_cast<std::size_t>(y * kSuper + j) * w + x * kSuper + i) * 4];
                        acc[0] += p[0] * p[3];
                        acc[1] += p[1] * p[3];
                        acc[2] += p[2] * p[3];
                        acc[3] += p[3];
                    }
                }
                unsigned char* out = &atlas[(static_cast<std::size_t>(oy + y) * atlasWidth + ox + x) * 4];
                float a = acc[3] / (kSuper * kSuper);
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<unsigned char>(std::lround(acc[3] > 0 ? 255.f * acc[k] / acc[3] : 0.f));
                out[3] = static_cast<unsigned char>(std::lround(255.f * a));
            }
        }
    }

private:
    int width_, height_;
    std::vector<float> rgba_;
};

const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.12f, 0.10f, 0.14f};

// --- Rank icons ---

std::vector<Point> BadgeOutline(int tier) {
    const Point c{32, 32};
    switch (tier) {
        case 0:  // bronze: a shield
            return {{10, 8}, {54, 8}, {54, 30}, {50, 44}, {32, 58}, {14, 44}, {10, 30}};
        case 1:  // silver: a hexagon
            return RegularPolygon(c, 27, 6, -90);
        case 2:  // gold: a crest with three crown points
            return {{8, 20}, {18, 12}, {24, 20}, {32, 6}, {40, 20}, {46, 12}, {56, 20}, {54, 40}, {32, 58}, {10, 40}};
        default:  // diamond: a cut gem
            return {{18, 8}, {46, 8}, {58, 24}, {32, 58}, {6, 24}};
    }
}

Rgb TierColour(int tier) {
    switch (tier) {
        case 0: return {0.80f, 0.50f, 0.22f};
        case 1: return {0.74f, 0.78f, 0.84f};
        case 2: return {1.00f, 0.80f, 0.16f};
        default: return {0.35f, 0.85f, 1.00f};
    }
}

Icon DrawRank(int rank) {
    int tier = std::clamp(rank / 3, 0, 3);
    int step = rank % 3 + 1;
    Rgb metal = TierColour(tier);
    Icon icon;
    std::vector<Point> outline = BadgeOutline(tier);
    const Point c{32, 33};
    icon.Fill(Polygon(outline), Shade(metal, 0.45f));
    icon.Fill(Polygon(Scaled(outline, c, 0.86)), metal);
    icon.Fill(Polygon(Scaled(outline, c, 0.62)), Shade(metal, 1.25f));
    if (tier == 3) {  // facets of the gem
        icon.Fill(Line({18, 8}, {26, 24}, 1.4), Shade(metal, 0.7f));
        icon.Fill(Line({46, 8}, {38, 24}, 1.4), Shade(metal, 0.7f));
        icon.Fill(Line({6, 24}, {58, 24}, 1.4), Shade(metal, 0.7f));
    }
    // One to three chevrons, stacked from the bottom, with a dark edge so they read on any metal.
    double top = 40 - 7.0 * (step - 1);
    for (int i = 0; i < step; ++i) {
        double y = top + 9.0 * i;
        std::vector<Point> chevron = {{20, y - 2}, {32, y - 9}, {44, y - 2}, {44, y + 3}, {32, y - 4}, {20, y + 3}};
        icon.Fill(Polygon(Scaled(chevron, {32, y - 3}, 1.18)), kInk);
        icon.Fill(Polygon(chevron), kWhite);
    }
    return icon;
}

// --- Skill icons ---

struct SkillStyle {
    Rgb disc;
    std::function<Shape()> glyph;
};

Shape Snowflake() {
    std::vector<Shape> parts;
    for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3;
        Point tip{32 + 20 * std::cos(a), 32 + 20 * std::sin(a)};
        parts.push_back(Line({32, 32}, tip, 4));
        Point mid{32 + 12 * std::cos(a), 32 + 12 * std::sin(a)};
        for (double side : {-1.0, 1.0}) {
            double b = a + side * kPi / 4;
            parts.push_back(Line(mid, {mid.x + 7 * std::cos(b), mid.y + 7 * std::sin(b)}, 3));
        }
    }
    return Union(parts);
}

Shape Eye() {
    Shape lens = [](double x, double y) {
        double u = (x - 32) / 22, v = (y - 32) / 12;
        return u * u + v * v <= 1;
    };
    Shape inner = [](double x, double y) {
        double u = (x - 32) / 18, v = (y - 32) / 8.5;
        return u * u + v * v <= 1;
    };
    Shape outlineAndPupil = Union({Minus(lens, inner), Circle(32, 32, 6)});
    Shape slash = Line({14, 50}, {50, 14}, 5);
    Shape gap = Line({14, 50}, {50, 14}, 10);
    return Union({Minus(outlineAndPupil, gap), slash});
}

SkillStyle StyleOf(const std::string& id) {
    if (id == "Acceleration")
        return {{1.0f, 0.55f, 0.10f}, [] {
                    return Union({Polygon({{14, 16}, {24, 16}, {38, 32}, {24, 48}, {14, 48}, {28, 32}}),
                                  Polygon({{30, 16}, {40, 16}, {54, 32}, {40, 48}, {30, 48}, {44, 32}})});
                }};
    if (id == "FrozenHeart") return {{0.25f, 0.60f, 0.95f}, [] { return Snowflake(); }};
    if (id == "Giantize")
        return {{0.25f, 0.70f, 0.30f}, [] {
                    return Union({Polygon({{32, 8}, {50, 28}, {39, 28}, {39, 44}, {25, 44}, {25, 28}, {14, 28}}),
                                  Polygon({{14, 49}, {50, 49}, {50, 56}, {14, 56}})});
                }};
    if (id == "Hidden") return {{0.50f, 0.30f, 0.75f}, [] { return Eye(); }};
    if (id == "MagicChariot")
        return {{0.90f, 0.25f, 0.20f}, [] {
                    return Polygon({{36, 6}, {18, 36}, {30, 36}, {26, 58}, {46, 26}, {34, 26}, {40, 6}});
                }};
    if (id == "Mine")
        return {{0.35f, 0.35f, 0.38f}, [] {
                    std::vector<Shape> spikes;
                    for (int i = 0; i < 8; ++i) {
                        double a = i * kPi / 4;
                        spikes.push_back(Line({34 + 10 * std::cos(a), 36 + 10 * std::sin(a)},
                                              {34 + 19 * std::cos(a), 36 + 19 * std::sin(a)}, 4));
                    }
                    spikes.push_back(Circle(34, 36, 13));
                    spikes.push_back(Line({24, 24}, {16, 12}, 3));
                    spikes.push_back(Circle(15, 11, 4));
                    return Union(spikes);
                }};
    if (id == "Unshakable")
        return {{0.20f, 0.45f, 0.65f}, [] {
                    Shape shield = Polygon({{16, 12}, {48, 12}, {48, 32}, {32, 54}, {16, 32}});
                    Shape tick = Union({Line({23, 31}, {30, 39}, 5), Line({30, 39}, {42, 24}, 5)});
                    return Minus(shield, tick);
                }};
    // A skill this tool has no picture for: a plain ring, still a distinct sprite of its own name.
    std::fprintf(stderr, "iconatlas: no picture for skill '%s'; drew a plain ring\n", id.c_str());
    return {{0.5f, 0.5f, 0.5f}, [] { return Ring(32, 32, 10, 18); }};
}

Icon DrawSkill(const std::string& id) {
    SkillStyle style = StyleOf(id);
    Icon icon;
    icon.Fill(Circle(32, 32, 31), Shade(style.disc, 0.55f));
    icon.Fill(Circle(32, 32, 28), style.disc);
    Shape glyph = style.glyph();
    // A dark halo under the glyph keeps it legible at small sizes.
    icon.Fill(
        [&](double x, double y) {
            for (double dx : {-1.2, 0.0, 1.2})
                for (double dy : {-1.2, 0.0, 1.2})
                    if (glyph(x + dx, y + dy)) return true;
            return false;
        },
        Shade(style.disc, 0.35f));
    icon.Fill(glyph, kWhite);
    return icon;
}

// --- UI icons (the dialogs' stars, switches, tick and coin, and a picture of each skin) ---

constexpr int kStar = 128, kSwitchW = 192, kSwitchH = 96, kTick = 128, kCoin = 96, kSkin = 160;

std::vector<Point> StarPoints(Point c, double outer, double inner) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        double a = (-90.0 + 36.0 * i) * kPi / 180.0;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

Icon DrawStar(bool lit) {
    Icon icon(kStar, kStar);
    const Point c{64, 68};
    std::vector<Point> star = StarPoints(c, 62, 26);
    Rgb fill = lit ? Rgb{1.00f, 0.80f, 0.18f} : Rgb{0.22f, 0.25f, 0.36f};
    Rgb edge = lit ? Rgb{0.72f, 0.45f, 0.05f} : Rgb{0.46f, 0.51f, 0.64f};
    icon.Fill(Polygon(star), edge);
    icon.Fill(Polygon(Scaled(star, c, 0.84)), fill);
    if (lit)
        icon.Fill(Polygon(Scaled(StarPoints({c.x - 6, c.y - 8}, 62, 26), {c.x - 6, c.y - 8}, 0.34)),
                  {1.0f, 0.95f, 0.65f});
    return icon;
}

// A pill with round ends filling the icon, the knob at the right (on) or the left (off).
Icon DrawSwitch(bool on) {
    Icon icon(kSwitchW, kSwitchH);
    const double r = kSwitchH / 2.0;
    auto pill = [&](double inset) {
        double rr = r - inset;
        return Union(
            {Circle(r, r, rr), Circle(kSwitchW - r, r, rr),
             Polygon({{r, inset}, {kSwitchW - r, inset}, {kSwitchW - r, kSwitchH - inset}, {r, kSwitchH - inset}})});
    };
    Rgb track = on ? Rgb{0.22f, 0.76f, 0.40f} : Rgb{0.30f, 0.33f, 0.44f};
    icon.Fill(pill(0), Shade(track, 0.7f));
    icon.Fill(pill(4), track);
    const double knobX = on ? kSwitchW - r : r;
    icon.Fill(Circle(knobX, r, r - 8), Shade(kWhite, on ? 0.85f : 0.7f));
    icon.Fill(Circle(knobX, r - 2, r - 12), on ? kWhite : Rgb{0.82f, 0.84f, 0.88f});
    return icon;
}

Icon DrawTick() {
    Icon icon(kTick, kTick);
    icon.Fill(Circle(64, 64, 62), {0.10f, 0.45f, 0.22f});
    icon.Fill(Circle(64, 64, 56), {0.22f, 0.76f, 0.40f});
    icon.Fill(Union({Line({36, 66}, {56, 86}, 16), Line({56, 86}, {94, 44}, 16)}), kWhite);
    return icon;
}

Icon DrawCoin() {
    Icon icon(kCoin, kCoin);
    icon.Fill(Circle(48, 48, 46), {0.70f, 0.45f, 0.05f});
    icon.Fill(Circle(48, 48, 41), {1.00f, 0.78f, 0.20f});
    icon.Fill(Ring(48, 48, 29, 33), {0.85f, 0.58f, 0.10f});
    icon.Fill(Polygon(StarPoints({48, 49}, 20, 9)), {0.85f, 0.58f, 0.10f});
    icon.Fill(Circle(34, 30, 6), {1.0f, 0.95f, 0.70f});
    return icon;
}

// A cut gem seen from the front: a flat crown over a pointed pavilion, its facets in three blues.
Icon DrawDiamond() {
    Icon icon(kCoin, kCoin);
    const std::vector<Point> gem = {{18, 34}, {32, 16}, {64, 16}, {78, 34}, {48, 84}};
    icon.Fill(Polygon(gem), {0.10f, 0.36f, 0.70f});
    icon.Fill(Polygon(Scaled(gem, {48, 44}, 0.86)), {0.32f, 0.74f, 1.00f});
    icon.Fill(Polygon({{24, 34}, {72, 34}, {48, 78}}), {0.20f, 0.56f, 0.92f});
    icon.Fill(Polygon({{34, 20}, {48, 20}, {40, 32}}), {0.85f, 0.96f, 1.00f});
    return icon;
}

// The free-advert mark: a rounded screen with a play triangle.
Icon DrawVideo() {
    Icon icon(kCoin, kCoin);
    icon.Fill(
        Union({Circle(20, 24, 12), Circle(76, 24, 12), Circle(20, 72, 12), Circle(76, 72, 12),
               Polygon({{8, 24}, {88, 24}, {88, 72}, {8, 72}}), Polygon({{20, 12}, {76, 12}, {76, 84}, {20, 84}})}),
        {0.55f, 0.20f, 0.62f});
    icon.Fill(Polygon({{14, 22}, {82, 22}, {82, 74}, {14, 74}}), {0.84f, 0.40f, 0.90f});
    icon.Fill(Polygon({{38, 30}, {66, 48}, {38, 66}}), kWhite);
    return icon;
}

// The offer-wall mark: a gift box with a ribbon.
Icon DrawGift() {
    Icon icon(kCoin, kCoin);
    icon.Fill(Polygon({{14, 40}, {82, 40}, {82, 88}, {14, 88}}), {0.18f, 0.62f, 0.36f});
    icon.Fill(Polygon({{8, 28}, {88, 28}, {88, 44}, {8, 44}}), {0.24f, 0.78f, 0.46f});
    icon.Fill(Polygon({{42, 28}, {54, 28}, {54, 88}, {42, 88}}), {1.00f, 0.80f, 0.20f});
    icon.Fill(Union({Ring(36, 20, 4, 10), Ring(60, 20, 4, 10)}), {1.00f, 0.80f, 0.20f});
    return icon;
}

Rgb ColourOf(const nlohmann::ordered_json& entry, Rgb fallback) {
    if (!entry.is_object() || !entry.contains("color") || !entry["color"].is_object()) return fallback;
    const auto& c = entry["color"];
    auto channel = [&](const char* k, float f) { return c.contains(k) && c[k].is_number() ? c[k].get<float>() : f; };
    return {channel("r", fallback.r), channel("g", fallback.g), channel("b", fallback.b)};
}

// A skin's figure, front on: a round-topped column in its first colour over a back piece in its second that
// shows at the sides, two eyes; the king (Skin_Royal) wears a crown with a gem of his second colour.
Icon DrawSkin(const std::string& prefab, Rgb body, Rgb accent) {
    Icon icon(kSkin, kSkin);
    auto column = [](double left, double right, double top, double bottom) -> Shape {
        const double cx = (left + right) / 2, rx = (right - left) / 2, ry = 12;
        return [=](double x, double y) {
            const double u = (x - cx) / rx;
            if (u < -1 || u > 1) return false;
            const double cap = ry * std::sqrt(1 - u * u);
            return y >= top - cap && y <= bottom + cap;
        };
    };
    icon.Fill(column(34, 126, 52, 138), Shade(accent, 0.6f));
    icon.Fill(column(38, 122, 54, 136), accent);
    icon.Fill(column(48, 112, 44, 140), Shade(body, 0.55f));
    icon.Fill(column(52, 108, 46, 138), body);
    icon.Fill(column(56, 66, 54, 130), Shade(body, 1.12f));  // the lit side
    for (double ex : {70.0, 90.0}) {
        icon.Fill(
            [ex](double x, double y) {
                double u = (x - ex) / 6.5, v = (y - 74) / 9;
                return u * u + v * v <= 1;
            },
            kInk);
        icon.Fill(Circle(ex + 2, 70, 2.2), kWhite);
    }
    if (prefab == "Skin_Royal") {
        std::vector<Point> crown = {{52, 40}, {52, 14}, {63, 26}, {80, 8}, {97, 26}, {108, 14}, {108, 40}};
        icon.Fill(Polygon(Scaled(crown, {80, 26}, 1.1)), Shade(body, 0.55f));
        icon.Fill(Polygon(crown), Shade(body, 1.1f));
        icon.Fill(Circle(80, 30, 6.5), accent);
        icon.Fill(Circle(78, 28, 2), kWhite);
    }
    return icon;
}

// --- Files ---

struct Named {
    std::string name;
    Icon icon;
};

// Places the icons in rows, left to right, wrapping at `atlasWidth` (equal icons make a plain grid), `gap`
// transparent pixels apart so a filtered edge never picks up a neighbour.
bool WriteAtlas(const std::vector<Named>& icons, const std::filesystem::path& folder, const std::string& stem,
                int atlasWidth = 4 * kIcon, int gap = 0) {
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = 0, y = 0, rowHeight = 0, width = atlasWidth;
    for (const Named& named : icons) {
        width = std::max(width, named.icon.Width());
        if (x > 0 && x + named.icon.Width() > atlasWidth) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += named.icon.Width() + gap;
        rowHeight = std::max(rowHeight, named.icon.Height());
    }
    const int height = std::max(kIcon, y + rowHeight);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const Icon& icon = icons[i].icon;
        icon.Blit(pixels, width, places[i].x, places[i].y);
        sprites.push_back({{"name", icons[i].name},
                           {"x", places[i].x},
                           {"y", places[i].y},
                           {"width", icon.Width()},
                           {"height", icon.Height()}});
    }
    std::filesystem::path png = folder / (stem + ".png");
    if (!stbi_write_png(png.c_str(), width, height, 4, pixels.data(), width * 4)) {
        std::fprintf(stderr, "iconatlas: cannot write %s\n", png.c_str());
        return false;
    }
    nlohmann::ordered_json atlas = {{"texture", stem + ".png"}, {"sprites", sprites}};
    std::ofstream out(folder / (stem + ".json"));
    out << atlas.dump(2) << "\n";
    return static_cast<bool>(out);
}

bool ReadJson(const std::string& file, nlohmann::ordered_json& json) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "iconatlas: cannot read %s\n", file.c_str());
        return false;
    }
    json = nlohmann::ordered_json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        std::fprintf(stderr, "iconatlas: %s is not a JSON object\n", file.c_str());
        return false;
    }
    return true;
}

void PrintHelp() {
    std::printf(
        "iconatlas: draws the rank and skill icon atlases.\n\n"
        "  iconatlas --ranks <RankConfig.json> --skills <SkillLibraryConfig.json> --skins <SkinConfig.json>\n"
        "            --out <folder>\n\n"
        "Writes rank_icons.png/.json (one icon per rank row, named by its iconName) and\n"
        "skill_icons.png/.json (one icon per skill id) into <folder>, 64 pixels per icon; and\n"
        "ui_icons.png/.json: star_on, star_off, switch_on, switch_off, tick, coin, diamond, video, gift and one\n"
        "picture per skin, "
        "named by the skin's prefabName.\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string ranksFile, skillsFile, skinsFile, outFolder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "iconatlas: %s needs a value (see --help)\n", arg.c_str());
            return 2;
        }
        if (arg == "--ranks")
            ranksFile = argv[++i];
        else if (arg == "--skills")
            skillsFile = argv[++i];
        else if (arg == "--skins")
            skinsFile = argv[++i];
        else if (arg == "--out")
            outFolder = argv[++i];
        else {
            std::fprintf(stderr, "iconatlas: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    if (ranksFile.empty() || skillsFile.empty() || skinsFile.empty() || outFolder.empty()) {
        PrintHelp();
        return 2;
    }

    nlohmann::ordered_json ranks, skills, skins;
    if (!ReadJson(ranksFile, ranks) || !ReadJson(skillsFile, skills) || !ReadJson(skinsFile, skins)) return 1;

    std::vector<Named> rankIcons;
    for (const auto& row : ranks.value("records", nlohmann::ordered_json::array())) {
        if (!row.is_object() || !row.contains("iconName") || !row["iconName"].is_string()) continue;
        int rank = row.value("rank", 0);
        rankIcons.push_back({row["iconName"].get<std::string>(), DrawRank(rank)});
    }
    std::vector<Named> skillIcons;
    for (const auto& entry : skills.value("library", nlohmann::ordered_json::array())) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        std::string id = entry["id"].get<std::string>();
        skillIcons.push_back({id, DrawSkill(id)});
    }
    std::vector<Named> uiIcons;
    uiIcons.push_back({"star_on", DrawStar(true)});
    uiIcons.push_back({"star_off", DrawStar(false)});
    uiIcons.push_back({"tick", DrawTick()});
    uiIcons.push_back({"switch_on", DrawSwitch(true)});
    uiIcons.push_back({"switch_off", DrawSwitch(false)});
    uiIcons.push_back({"coin", DrawCoin()});
    uiIcons.push_back({"diamond", DrawDiamond()});
    uiIcons.push_back({"video", DrawVideo()});
    uiIcons.push_back({"gift", DrawGift()});
    std::size_t skinCount = 0;
    for (const auto& row : skins.value("records", nlohmann::ordered_json::array())) {
        if (!row.is_object() || !row.contains("prefabName") || !row["prefabName"].is_string()) continue;
        const auto colours = row.value("colorList", nlohmann::ordered_json::array());
        Rgb body = ColourOf(colours.size() > 0 ? colours[0] : nlohmann::ordered_json(), {0.8f, 0.8f, 0.8f});
        Rgb band = ColourOf(colours.size() > 1 ? colours[1] : nlohmann::ordered_json(), kWhite);
        const std::string prefab = row["prefabName"].get<std::string>();
        uiIcons.push_back({prefab, DrawSkin(prefab, body, band)});
        ++skinCount;
    }
    if (rankIcons.empty() || skillIcons.empty() || skinCount == 0) {
        std::fprintf(stderr, "iconatlas: no rank rows, no skills or no skins found\n");
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    if (ec) {
        std::fprintf(stderr, "iconatlas: cannot create %s: %s\n", outFolder.c_str(), ec.message().c_str());
        return 1;
    }
    if (!WriteAtlas(rankIcons, outFolder, "rank_icons") || !WriteAtlas(skillIcons, outFolder, "skill_icons") ||
        !WriteAtlas(uiIcons, outFolder, "ui_icons", 512, 4))
        return 1;
    std::printf("iconatlas: %zu rank icons, %zu skill icons and %zu UI icons written to %s\n", rankIcons.size(),
                skillIcons.size(), uiIcons.size(), outFolder.c_str());
    return 0;
}
