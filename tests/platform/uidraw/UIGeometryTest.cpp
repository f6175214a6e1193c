// UI geometry: the screen flip, nine-slice pieces and the regions Filled images show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/uidraw/UIGeometry.h"

namespace qb {
namespace {

// Cuts each polygon into triangles from its first point and adds up half of each cross product; a
// unit square gives 0.5 + 0.5. This holds for convex polygons. The absolute value ignores winding,
// overlapping pieces count twice, and fewer than three points add nothing.
float Area(const std::vector<UIPolygon>& polys) {
    float a = 0;
    for (const UIPolygon& p : polys)
        for (std::size_t i = 1; i + 1 < p.points.size(); ++i) {
            Vector2 u = p.points[i] - p.points[0];
            Vector2 v = p.points[i + 1] - p.points[0];
            a += std::abs(u.x * v.y - u.y * v.x) / 2;
        }
    return a;
}

// The area-weighted centre of the shown region, which tells where it lies.
Vector2 Centroid(const std::vector<UIPolygon>& polys) {
    Vector2 sum{0};
    float total = 0;
    for (const UIPolygon& p : polys)
        for (std::size_t i = 1; i + 1 < p.points.size(); ++i) {
            Vector2 a = p.points[0], b = p.points[i], c = p.points[i + 1];
            float area = std::abs((b - a).x * (c - a).y - (b - a).y * (c - a).x) / 2;
            // A triangle's centre is the mean of its corners. Weighting it by area makes the
            // result independent of how a region is divided into polygons.
            sum += area * (a + b + c) / 3.0f;
            total += area;
        }
    // With no area there is nothing to divide by; (-1, -1) lies outside the unit square, so it
    // cannot pass for a real centre.
    return total > 0 ? sum / total : Vector2(-1);
}

TEST(UIGeometryTest, ScreenPointsAndClipRectanglesFlipToImGuiTopLeftOrigin) {
    struct Case {
        Vector2 game;
        Vector2 imgui;
    };
    // Only y changes, to height minus y: 200 becomes 760, and 1000 becomes -40 without being
    // clamped.
    const float height = 960;
    for (const Case& c : std::vector<Case>{{{0, 0}, {0, 960}},  // bottom-left corner of the game's screen
                                           {{0, 960}, {0, 0}},  // its top-left is ImGui's origin
                                           {{540, 960}, {540, 0}},
                                           {{100, 200}, {100, 760}},
                                           {{-5, 1000}, {-5, -40}}}) {  // off-screen points flip the same way
        Vector2 p = UIGeometry::ToImGui(c.game, height);
        EXPECT_FLOAT_EQ(p.x, c.imgui.x);
        EXPECT_FLOAT_EQ(p.y, c.imgui.y);
    }
    // The flip turns the order of the y values round, so min and max have to swap: the top at 220
    // gives 960 - 220 = 740 as min, the bottom at 20 gives 940 as max.
    UIRect clip = UIGeometry::ClipToImGui({{10, 20}, {110, 220}}, height);
    EXPECT_EQ(clip.min, Vector2(10, 740)) << "the clip's top edge becomes ImGui's min y";
    EXPECT_EQ(clip.max, Vector2(110, 940));
}

TEST(UIGeometryTest, QuadPointFollowsRotatedAndScaledQuads) {
    // A 100 x 50 quad turned a quarter counter-clockwise around (0, 0): its bottom edge points up.
    std::array<Vector2, 4> corners{Vector2(0, 0), Vector2(-50, 0), Vector2(-50, 100), Vector2(0, 100)};
    EXPECT_EQ(UIGeometry::QuadPoint(corners, {1, 0}), Vector2(0, 100));
    EXPECT_EQ(UIGeometry::QuadPoint(corners, {0, 1}), Vector2(-50, 0));
    EXPECT_EQ(UIGeometry::QuadPoint(corners, {0.5f, 0.5f}), Vector2(-25, 50));
}

TEST(UIGeometryTest, NineSliceKeepsCornersAndSharesOversizedBordersInProportion) {
    struct Case {
        std::string name;
        Vector2 quad;
        Vector4 border;
        size_t pieces;
        std::vector<float> columns;  // x of the pieces' left edges, bottom row, left to right
        std::vector<float> rows;     // y of the pieces' bottom edges, left column, bottom to top
    };
    // Borders are left, bottom, right, top in pixels, results are fractions of the quad. In the
    // first case columns start at 20/200 = 0.1 and 1 - 40/200 = 0.8. In the third, 20 + 40 does
    // not fit into 30, so both are halved to 10 and 20: the split lies at 1/3, the middle column
    // vanishes and 2 x 3 pieces remain.
    const std::vector<Case> cases{
        {"all borders", {200, 100}, {20, 10, 40, 30}, 9, {0, 0.1f, 0.8f}, {0, 0.1f, 0.7f}},
        {"no left or bottom border", {200, 100}, {0, 0, 40, 30}, 4, {0, 0.8f}, {0, 0.7f}},
        {"borders wider than the quad", {30, 100}, {20, 10, 40, 10}, 6, {0, 1.0f / 3}, {0, 0.1f, 0.9f}},
        {"borders exactly filling it", {60, 20}, {30, 10, 30, 10}, 4, {0, 0.5f}, {0, 0.5f}},
        {"negative borders count as none", {100, 100}, {-10, 0, 0, 0}, 1, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = UIGeometry::NineSlice(c.quad, c.border, {0.25f, 0.25f, 0.25f, 0.25f});
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_NEAR(Area(pieces), 1.0f, 1e-5f) << "the pieces cover the quad once";
        for (size_t i = 0; i < c.columns.size(); ++i) EXPECT_NEAR(pieces[i].points[0].x, c.columns[i], 1e-5f) << i;
        // Pieces come row by row from the bottom, each row from left to right, so row j starts at
        // j * perRow: 0, 3 and 6 with three columns. Empty columns are left out, which is why the
        // step is not fixed at 3.
        size_t perRow = c.columns.size();
        for (size_t j = 0; j < c.rows.size(); ++j) EXPECT_NEAR(pieces[j * perRow].points[0].y, c.rows[j], 1e-5f) << j;
    }
}

TEST(UIGeometryTest, NineSliceTakesTheSpritesBorderFractionsAsTextureCoordinates) {
    // The two kinds of border are independent: 20 pixels of a 200 x 100 quad place the centre at
    // (0.1, 0.2), while the texture coordinates come from the sprite's fractions, from 0.125 to 1
    // - 0.125 = 0.875 across.
    auto pieces = UIGeometry::NineSlice({200, 100}, {20, 20, 20, 20}, {0.125f, 0.25f, 0.125f, 0.25f});
    ASSERT_EQ(pieces.size(), 9u);
    // Index 4 is the middle of three rows of three and 8 the top right. Within a piece, point 0 is
    // the bottom left and point 2 the top right.
    const UIPolygon& centre = pieces[4];
    EXPECT_EQ(centre.uvs[0], Vector2(0.125f, 0.25f)) << "the centre starts where the sprite's borders end";
    EXPECT_EQ(centre.uvs[2], Vector2(0.875f, 0.75f));
    EXPECT_EQ(centre.points[0], Vector2(0.1f, 0.2f));
    EXPECT_EQ(pieces[0].uvs[0], Vector2(0, 0));
    EXPECT_EQ(pieces[8].uvs[2], Vector2(1, 1));
}

TEST(UIGeometryTest, FillShowsTheRegionItsMethodOriginAndDirectionGive) {
    // Regions are compared by area and centre, not by their points, so the cases do not depend on
    // how Fill divides a region or where it starts.
    struct Case {
        std::string name;
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        float area;
        Vector2 centroid;
    };
    // Half of a quarter turn cuts the square along its diagonal. Clockwise from the bottom-left
    // corner that leaves the triangle (0, 0), (0, 1), (1, 1), whose centre is (1/3, 2/3).
    const float third = 1.0f / 3;
    const std::vector<Case> cases{
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, true, 0.25f, {0.125f, 0.5f}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, true, 0.25f, {0.875f, 0.5f}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, true, 0.5f, {0.5f, 0.25f}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.5f, true, 0.5f, {0.5f, 0.75f}},
        // Radial360 from the bottom edge, clockwise on screen: down, then left, then up.
        {"360 bottom, clockwise, a quarter", FillMethod::Radial360, 0, 0.25f, true, 0.25f, {0.25f, 0.25f}},
        {"360 bottom, clockwise, half", FillMethod::Radial360, 0, 0.5f, true, 0.5f, {0.25f, 0.5f}},
        {"360 bottom, counter-clockwise, half", FillMethod::Radial360, 0, 0.5f, false, 0.5f, {0.75f, 0.5f}},
        {"360 top, clockwise, a quarter", FillMethod::Radial360, 2, 0.25f, true, 0.25f, {0.75f, 0.75f}},
        {"360 whole", FillMethod::Radial360, 3, 1.0f, true, 1.0f, {0.5f, 0.5f}},
        // Radial180 around the middle of the bottom edge, clockwise from the left.
        {"180 bottom, clockwise, half", FillMethod::Radial180, 0, 0.5f, true, 0.5f, {0.25f, 0.5f}},
        {"180 left, clockwise, half", FillMethod::Radial180, 1, 0.5f, true, 0.5f, {0.5f, 0.75f}},
        // Radial90 around the bottom-left corner, clockwise from straight up.
        {"90 bottom left, clockwise, half", FillMethod::Radial90, 0, 0.5f, true, 0.5f, {third, 2 * third}},
        {"90 bottom left, counter-clockwise, half", FillMethod::Radial90, 0, 0.5f, false, 0.5f, {2 * third, third}},
        {"90 top right, clockwise, half", FillMethod::Radial90, 2, 0.5f, true, 0.5f, {2 * third, third}},
        {"origin out of range counts as 0", FillMethod::Horizontal, 7, 0.25f, true, 0.25f, {0.125f, 0.5f}},
        {"amount above 1 is clamped", FillMethod::Vertical, 0, 3.0f, true, 1.0f, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto polys = UIGeometry::Fill(c.method, c.origin, c.amount, c.clockwise);
        ASSERT_FALSE(polys.empty());
        EXPECT_NEAR(Area(polys), c.area, 1e-4f);
        Vector2 centre = Centroid(polys);
        EXPECT_NEAR(centre.x, c.centroid.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.centroid.y, 1e-3f);
        for (const UIPolygon& p : polys) {
            EXPECT_EQ(p.uvs, p.points) << "a fill shows the sprite where it lies";
            // No point may leave the unit square; the small margin allows for rounding in the
            // radial cases.
            for (Vector2 pt : p.points) {
                EXPECT_GE(pt.x, -1e-5f);
                EXPECT_LE(pt.x, 1 + 1e-5f);
                EXPECT_GE(pt.y, -1e-5f);
                EXPECT_LE(pt.y, 1 + 1e-5f);
            }
        }
    }
}

TEST(UIGeometryTest, RadialFillIsOneFanThroughTheCornersItPasses) {
    // Half of a Radial360 from the bottom, clockwise: the centre, the bottom middle, two left corners, top middle.
    auto polys = UIGeometry::Fill(FillMethod::Radial360, 0, 0.5f, true);
    ASSERT_EQ(polys.size(), 1u);
    // The corners between the start and the end of the sweep must be in the fan. Without (0, 0)
    // and (0, 1) the outline would run straight from the bottom middle to the top middle and
    // enclose nothing.
    const std::vector<Vector2> expected{{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}};
    ASSERT_EQ(polys[0].points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(polys[0].points[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(polys[0].points[i].y, expected[i].y, 1e-5f) << i;
    }
}

TEST(UIGeometryTest, FillOfNothingShowsNothing) {
    // NaN compares false with everything, so a check for amount <= 0 alone would let it through.
    for (float amount : {0.0f, -1.0f, std::nanf("")}) {
        for (FillMethod m : {FillMethod::Horizontal, FillMethod::Radial90, FillMethod::Radial360})
            EXPECT_TRUE(UIGeometry::Fill(m, 0, amount, true).empty()) << amount;
    }
}

TEST(UIGeometryTest, PreserveAspectCentresTheSpriteInsideTheQuad) {
    // The 50 x 50 sprite grows to the quad's height, 100 x 100, and so takes half the width of
    // 200, centred from 0.25 to 0.75. The next case is the same with height: 100 x 50 fills the
    // width and half the height.
    UIRect wide = UIGeometry::PreserveAspectFrame({200, 100}, {50, 50});
    EXPECT_EQ(wide.min, Vector2(0.25f, 0));
    EXPECT_EQ(wide.max, Vector2(0.75f, 1));
    UIRect tall = UIGeometry::PreserveAspectFrame({100, 100}, {100, 50});
    EXPECT_EQ(tall.min, Vector2(0, 0.25f));
    EXPECT_EQ(tall.max, Vector2(1, 0.75f));
    // A sprite without width has no aspect to keep, so the frame is the whole quad.
    UIRect degenerate = UIGeometry::PreserveAspectFrame({100, 100}, {0, 50});
    EXPECT_EQ(degenerate.max, Vector2(1, 1));
}

TEST(UIGeometryTest, TilesRepeatFromTheBottomLeftAndCropTheLastOnes) {
    // 250 / 100 needs three tiles, the last only half as wide: it covers 0.8 to 1 of the quad and
    // stops at 0.5 in the texture.
    auto tiles = UIGeometry::Tiled({250, 100}, {100, 100});
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_NEAR(tiles[2].points[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(tiles[2].uvs[1].x, 0.5f, 1e-5f) << "the last tile shows half the sprite";
    // A tile of no width could never fill the quad, so the result is empty.
    EXPECT_TRUE(UIGeometry::Tiled({100, 100}, {0, 10}).empty());
    // A million tiles each way is far beyond the limit of 1024 passed here.
    EXPECT_EQ(UIGeometry::Tiled({1e6f, 1e6f}, {1, 1}, 1024).size(), 1u) << "too many tiles: one stretched sprite";
}

TEST(UIGeometryTest, RoundedRectKeepsItsRadiusInsideHalfTheShorterSide) {
    UIPolygon r = UIGeometry::RoundedRect({200, 100}, 20, 4);
    EXPECT_GT(UIGeometry::SignedArea2(r.points), 0) << "counter-clockwise";
    // SignedArea2 gives twice the area, in units of the quad; halving it and multiplying by 200 x
    // 100 turns it into pixels.
    float area = UIGeometry::SignedArea2(r.points) / 2 * 200 * 100;
    // Rounding replaces four 20 x 20 corner squares with a full circle of radius 20, losing about
    // 343 of 20000. The 1% margin covers arcs made of short straight pieces.
    float expected = 200 * 100 - (4 - math::Pi) * 20 * 20;
    EXPECT_NEAR(area, expected, expected * 0.01f);
    UIPolygon pill = UIGeometry::RoundedRect({200, 100}, 500, 8);
    float pillArea = UIGeometry::SignedArea2(pill.points) / 2 * 200 * 100;
    // Half the shorter side is 50, so the shape is a 100 x 100 middle with a half circle at either
    // end, about 17854 in all.
    EXPECT_NEAR(pillArea, 100 * 100 + math::Pi * 50 * 50, 200.0f) << "radius clamped to 50: a pill";
    // With no radius the arcs shrink to the plain corners, one point each.
    EXPECT_EQ(UIGeometry::RoundedRect({200, 100}, 0).points.size(), 4u);
}

TEST(UIGeometryTest, IntersectCutsAConvexShapeToARadialRegion) {
    UIPolygon circle = UIGeometry::Ellipse(64);
    auto half = UIGeometry::Intersect(circle, UIGeometry::Fill(FillMethod::Radial360, 0, 0.5f, true));
    // The ellipse fills the unit square, so its radius is 0.5 and its area pi / 4. A polygon of 64
    // sides falls about 0.2% short of that, well within the 1% allowed.
    float circleArea = math::Pi * 0.25f;
    EXPECT_NEAR(Area(half), circleArea / 2, circleArea * 0.01f);
    EXPECT_LT(Centroid(half).x, 0.5f) << "the left half";
    // Cutting with the full region must give the whole shape back, with nothing lost or counted
    // twice where pieces meet.
    auto all = UIGeometry::Intersect(circle, UIGeometry::Fill(FillMethod::Radial360, 0, 1.0f, true));
    EXPECT_NEAR(Area(all), circleArea, circleArea * 0.01f);
}

}  // namespace
}  // namespace qb
