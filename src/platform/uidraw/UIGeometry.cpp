// UIGeometry: nine-slice, fill, tiling and outline shapes in unit space, and convex clipping.
#include "platform/uidraw/UIGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qb {

namespace {

// Turns image settings such as borders, fill amounts and corner radii into polygons in a unit
// square with y up, each point paired with the texture coordinate at the same index. The functions
// keep no state. Those that take a quad size divide by it, so results scale with the quad.
// Intersect then cuts a convex shape against a region by splitting the region into triangles and
// running ClipEdge for each of their edges. Bad sizes or amounts give an empty result or a plain
// full rectangle.
constexpr float kEps = 1e-5f;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Corners run counter-clockwise from the minimum, with the uvs in the same order.
UIPolygon Rect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) {
    UIPolygon p;
    p.points = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    p.uvs = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    return p;
}

Vector2 Direction(float degrees) {
    float r = degrees * math::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Where a ray from a point inside (or on the edge of) the unit square leaves it.
Vector2 RayToSquare(Vector2 from, Vector2 dir) {
    // Takes the nearer of the two edges the ray heads for. From (0.5, 0.5) at 45 degrees both are
    // about 0.707 away, which gives the corner (1, 1). An axis the ray barely moves along is left
    // out, avoiding a division by almost zero.
    float t = std::numeric_limits<float>::infinity();
    if (dir.x > kEps)
        t = std::min(t, (1 - from.x) / dir.x);
    else if (dir.x < -kEps)
        t = std::min(t, -from.x / dir.x);
    if (dir.y > kEps)
        t = std::min(t, (1 - from.y) / dir.y);
    else if (dir.y < -kEps)
        t = std::min(t, -from.y / dir.y);
    if (!std::isfinite(t)) t = 0;
    return glm::clamp(from + t * dir, Vector2(0), Vector2(1));
}

// The part of the unit square swept from `start` degrees through `sweep` degrees (counter-clockwise positive)
// around `centre`: the centre, the two ray ends and the square's corners between them, as one fan.
std::vector<UIPolygon> Sweep(Vector2 centre, float start, float sweep) {
    float span = std::abs(sweep);
    if (span < kEps) return {};
    float sign = sweep < 0 ? -1.0f : 1.0f;
    UIPolygon poly;
    // The centre must come first, because the shape is read as a fan around points[0]. Past 180
    // degrees the outline is no longer convex, but the fan's triangles still cover the right area.
    poly.points.push_back(centre);
    poly.points.push_back(RayToSquare(centre, Direction(start)));
    std::vector<std::pair<float, Vector2>> between;
    for (Vector2 corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
        Vector2 d = corner - centre;
        // A centre lying on a corner, as in Radial90, has no direction to that corner.
        if (glm::length(d) < kEps) continue;
        float angle = std::atan2(d.y, d.x) * math::Rad2Deg;
        // Degrees travelled from `start` in the sweep's own direction, brought into 0 to 360. For
        // a clockwise half sweep from -90 around the middle, corner (0, 0) lies at 45 and (0, 1)
        // at 135, so both are kept; (1, 1) at 225 is beyond the span.
        float rel = std::fmod((angle - start) * sign, 360.0f);
        if (rel < 0) rel += 360.0f;
        // Corners right at either end are skipped, since the ray points already land there.
        if (rel > 1e-3f && rel < span - 1e-3f) between.emplace_back(rel, corner);
    }
    // The corners were visited in a fixed order; the outline needs them in the order the sweep
    // meets them.
    std::sort(between.begin(), between.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rel, corner] : between) poly.points.push_back(corner);
    poly.points.push_back(RayToSquare(centre, Direction(start + sweep)));
    poly.uvs = poly.points;
    return {std::move(poly)};
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Sutherland-Hodgman against one edge: keeps what lies left of a→b. `outP`/`outU` are scratch buffers.
void ClipEdge(std::vector<Vector2>& pts, std::vector<Vector2>& uvs, Vector2 a, Vector2 b, std::vector<Vector2>& outP,
              std::vector<Vector2>& outU) {
    outP.clear();
    outU.clear();
    std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = i + 1 == n ? 0 : i + 1;
        // Positive on the left of the edge, negative on the right, and proportional to the
        // distance from it.
        float di = Cross(b - a, pts[i] - a);
        float dj = Cross(b - a, pts[j] - a);
        if (di >= 0) {
            outP.push_back(pts[i]);
            outU.push_back(uvs[i]);
        }
        if ((di >= 0) != (dj >= 0)) {
            // The sides differ, so the divisor cannot be zero. With di = 3 and dj = -1 the cut
            // lies at 0.75 of the way, and the uv is blended by the same share so the texture does
            // not shift.
            float t = di / (di - dj);
            outP.push_back(pts[i] + t * (pts[j] - pts[i]));
            outU.push_back(uvs[i] + t * (uvs[j] - uvs[i]));
        }
    }
    // The result ends up in the caller's vectors and the old storage becomes scratch, so repeated
    // cuts reuse their memory.
    pts.swap(outP);
    uvs.swap(outU);
}

}  // namespace

// Twice the area, positive for counter-clockwise points: 2 for the unit square, 0 for an empty
// list.
float UIGeometry::SignedArea2(const std::vector<Vector2>& points) {
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) area += Cross(points[i], points[(i + 1) % points.size()]);
    return area;
}

std::vector<UIPolygon> UIGeometry::Simple(const UIRect& frame) { return {Rect(frame.min, frame.max, {0, 0}, {1, 1})}; }

UIRect UIGeometry::PreserveAspectFrame(Vector2 quadSize, Vector2 spriteSize) {
    UIRect whole{{0, 0}, {1, 1}};
    // Written as a negated test so that NaN sizes also get the whole square.
    if (!(quadSize.x > 0 && quadSize.y > 0 && spriteSize.x > 0 && spriteSize.y > 0)) return whole;
    if (!Finite(quadSize) || !Finite(spriteSize)) return whole;
    float quadAspect = quadSize.x / quadSize.y;
    float spriteAspect = spriteSize.x / spriteSize.y;
    if (spriteAspect < quadAspect) {
        // A square sprite in a 200 x 100 quad has aspect 1 against 2, so w is 0.5 and the frame
        // runs from x 0.25 to 0.75.
        float w = spriteAspect / quadAspect;
        return {{0.5f - w / 2, 0}, {0.5f + w / 2, 1}};
    }
    float h = quadAspect / spriteAspect;
    return {{0, 0.5f - h / 2}, {1, 0.5f + h / 2}};
}

// `border` is in the quad's units and `spriteBorder` in fractions of the sprite; both are ordered
// left, bottom, right, top.
std::vector<UIPolygon> UIGeometry::NineSlice(Vector2 quadSize, Vector4 border, Vector4 spriteBorder) {
    if (!(quadSize.x > 0 && quadSize.y > 0) || !Finite(quadSize)) return {};
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(border[i]) || border[i] < 0) border[i] = 0;
        if (!std::isfinite(spriteBorder[i])) spriteBorder[i] = 0;
        spriteBorder[i] = std::clamp(spriteBorder[i], 0.0f, 1.0f);
    }
    // Opposite borders wider than the quad share it in their proportion, as they do in the sprite.
    if (border.x + border.z > quadSize.x) {
        // Borders of 30 and 90 in a quad 60 wide are halved to 15 and 45. The middle column then
        // has no width and is skipped below.
        float f = quadSize.x / (border.x + border.z);
        border.x *= f;
        border.z *= f;
    }
    if (border.y + border.w > quadSize.y) {
        float f = quadSize.y / (border.y + border.w);
        border.y *= f;
        border.w *= f;
    }
    if (spriteBorder.x + spriteBorder.z > 1) {
        float f = 1 / (spriteBorder.x + spriteBorder.z);
        spriteBorder.x *= f;
        spriteBorder.z *= f;
    }
    if (spriteBorder.y + spriteBorder.w > 1) {
        float f = 1 / (spriteBorder.y + spriteBorder.w);
        spriteBorder.y *= f;
        spriteBorder.w *= f;
    }
    // Cut positions as shares of the quad: a width of 100 with borders 10 and 20 gives 0, 0.1, 0.8
    // and 1. The uv cuts are independent of these, which is what stretches the middle but not the
    // corners.
    const float xs[4] = {0, border.x / quadSize.x, 1 - border.z / quadSize.x, 1};
    const float ys[4] = {0, border.y / quadSize.y, 1 - border.w / quadSize.y, 1};
    const float us[4] = {0, spriteBorder.x, 1 - spriteBorder.z, 1};
    const float vs[4] = {0, spriteBorder.y, 1 - spriteBorder.w, 1};
    std::vector<UIPolygon> out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= kEps || ys[row + 1] - ys[row] <= kEps) continue;
            out.push_back(
                Rect({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}));
        }
    }
    return out;
}

std::vector<UIPolygon> UIGeometry::Fill(FillMethod method, int origin, float amount, bool clockwise) {
    if (!std::isfinite(amount) || amount <= 0) return {};
    amount = std::min(amount, 1.0f);
    // An origin outside the method's range counts as 0.
    auto originIn = [&](int count) { return origin >= 0 && origin < count ? origin : 0; };
    switch (method) {
        case FillMethod::Horizontal: {
            bool fromRight = originIn(2) == 1;
            Vector2 min{fromRight ? 1 - amount : 0, 0};
            Vector2 max{fromRight ? 1 : amount, 1};
            // The same numbers serve as positions and uvs, so the fill uncovers the sprite instead
            // of squeezing it. An amount of 0.3 from the right shows x from 0.7 to 1.
            return {Rect(min, max, min, max)};
        }
        case FillMethod::Vertical: {
            bool fromTop = originIn(2) == 1;
            Vector2 min{0, fromTop ? 1 - amount : 0};
            Vector2 max{1, fromTop ? 1 : amount};
            return {Rect(min, max, min, max)};
        }
        case FillMethod::Radial90: {
            static constexpr Vector2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The direction from each corner into the square. The sweep starts 45 degrees to one
            // side of it, along an edge. From origin 0, clockwise at 0.5, it runs from 90 to 45
            // degrees and covers the triangle above the diagonal.
            static constexpr float kMiddle[4] = {45, -45, -135, 135};
            int o = originIn(4);
            float sweep = 90 * amount;
            return clockwise ? Sweep(kCentre[o], kMiddle[o] + 45, -sweep) : Sweep(kCentre[o], kMiddle[o] - 45, sweep);
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 kCentre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // The centres are edge midpoints, and these angles point straight inwards. Starting 90
            // degrees to the side puts the first ray along the edge itself.
            static constexpr float kInward[4] = {90, 0, -90, 180};
            int o = originIn(4);
            float sweep = 180 * amount;
            return clockwise ? Sweep(kCentre[o], kInward[o] + 90, -sweep) : Sweep(kCentre[o], kInward[o] - 90, sweep);
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            float sweep = 360 * amount;
            return Sweep({0.5f, 0.5f}, kStart[originIn(4)], clockwise ? -sweep : sweep);
        }
    }
    return {};
}

std::vector<UIPolygon> UIGeometry::Tiled(Vector2 quadSize, Vector2 tileSize, int maxTiles) {
    if (!Finite(quadSize) || !Finite(tileSize) || quadSize.x <= 0 || quadSize.y <= 0) return {};
    if (tileSize.x <= kEps || tileSize.y <= kEps) return {};
    // The small allowance stops rounding from adding a sliver: a ratio a hair above 3 still gives
    // 3 tiles. The counts are doubles so that a huge product can be compared with maxTiles before
    // any conversion to int.
    double nx = std::ceil(quadSize.x / tileSize.x - 1e-4);
    double ny = std::ceil(quadSize.y / tileSize.y - 1e-4);
    // Too many tiles fall back to one stretched copy.
    if (nx * ny > maxTiles) return Simple();
    std::vector<UIPolygon> out;
    for (int j = 0; j < static_cast<int>(ny); ++j) {
        for (int i = 0; i < static_cast<int>(nx); ++i) {
            float x0 = static_cast<float>(i) * tileSize.x;
            float y0 = static_cast<float>(j) * tileSize.y;
            // Tiles at the far edges are cut short, and their uvs with them: 250 wide with tiles
            // of 100 ends in a tile of 50 that shows half the sprite.
            float x1 = std::min(quadSize.x, x0 + tileSize.x);
            float y1 = std::min(quadSize.y, y0 + tileSize.y);
            out.push_back(Rect({x0 / quadSize.x, y0 / quadSize.y}, {x1 / quadSize.x, y1 / quadSize.y}, {0, 0},
                               {(x1 - x0) / tileSize.x, (y1 - y0) / tileSize.y}));
        }
    }
    return out;
}

UIPolygon UIGeometry::RoundedRect(Vector2 quadSize, float radius, int segmentsPerCorner) {
    if (!(quadSize.x > 0 && quadSize.y > 0) || !Finite(quadSize) || !std::isfinite(radius) || radius <= 0)
        return Rect({0, 0}, {1, 1}, {0, 0}, {1, 1});
    // Half the shorter side is the most that fits: for 100 x 40, a radius of 30 becomes 20.
    radius = std::min(radius, std::min(quadSize.x, quadSize.y) / 2);
    segmentsPerCorner = std::clamp(segmentsPerCorner, 1, 64);
    // Separate shares for each axis keep the corners circular once the unit square is scaled to
    // the quad.
    Vector2 r{radius / quadSize.x, radius / quadSize.y};
    // Starts at the bottom right to match the arcs, which begin at -90 degrees and go
    // counter-clockwise.
    const Vector2 centres[4] = {{1 - r.x, r.y}, {1 - r.x, 1 - r.y}, {r.x, 1 - r.y}, {r.x, r.y}};
    UIPolygon p;
    for (int corner = 0; corner < 4; ++corner) {
        float from = -90.0f + 90.0f * static_cast<float>(corner);
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            Vector2 d = Direction(from + 90.0f * static_cast<float>(s) / static_cast<float>(segmentsPerCorner));
            Vector2 pt = centres[corner] + d * r;
            // At the largest radius neighbouring arcs meet, and their shared point must not appear
            // twice. The check after the loop does the same for the last and first points.
            if (!p.points.empty() && glm::length(pt - p.points.back()) < kEps) continue;
            p.points.push_back(pt);
        }
    }
    if (p.points.size() > 1 && glm::length(p.points.front() - p.points.back()) < kEps) p.points.pop_back();
    p.uvs = p.points;
    return p;
}

UIPolygon UIGeometry::Ellipse(int segments) {
    segments = std::clamp(segments, 3, 512);
    UIPolygon p;
    for (int s = 0; s < segments; ++s)
        p.points.push_back(Vector2(0.5f) +
                           0.5f * Direction(360.0f * static_cast<float>(s) / static_cast<float>(segments)));
    p.uvs = p.points;
    return p;
}

// Returns up to one piece per triangle of the region, with uvs taken from the shape; the region's
// own uvs are ignored. Region triangles that overlap yield overlapping pieces.
std::vector<UIPolygon> UIGeometry::Intersect(const UIPolygon& convexShape, const std::vector<UIPolygon>& region) {
    std::vector<UIPolygon> out;
    if (convexShape.points.size() < 3 || convexShape.uvs.size() != convexShape.points.size()) return out;
    std::vector<Vector2> shapeP = convexShape.points;
    std::vector<Vector2> shapeU = convexShape.uvs;
    // Cutting keeps the winding, so a counter-clockwise start gives counter-clockwise pieces. The
    // uvs are reversed too, to stay paired with their points.
    if (SignedArea2(shapeP) < 0) {
        std::reverse(shapeP.begin(), shapeP.end());
        std::reverse(shapeU.begin(), shapeU.end());
    }
    std::vector<Vector2> pts, uvs, scratchP, scratchU;
    for (const UIPolygon& fan : region) {
        for (std::size_t i = 1; i + 1 < fan.points.size(); ++i) {
            Vector2 a = fan.points[0];
            Vector2 b = fan.points[i];
            Vector2 c = fan.points[i + 1];
            float area = Cross(b - a, c - a);
            if (std::abs(area) < 1e-8f) continue;
            // ClipEdge keeps the left side, so the triangle must be counter-clockwise or its
            // inside would be thrown away.
            if (area < 0) std::swap(b, c);
            // Each triangle cuts a fresh copy of the shape, because ClipEdge overwrites its input.
            pts.assign(shapeP.begin(), shapeP.end());
            uvs.assign(shapeU.begin(), shapeU.end());
            ClipEdge(pts, uvs, a, b, scratchP, scratchU);
            if (pts.size() >= 3) ClipEdge(pts, uvs, b, c, scratchP, scratchU);
            if (pts.size() >= 3) ClipEdge(pts, uvs, c, a, scratchP, scratchU);
            // Shapes that merely touch the triangle leave slivers without area, which are dropped.
            if (pts.size() >= 3 && std::abs(SignedArea2(pts)) > 1e-8f) out.push_back({pts, uvs});
        }
    }
    return out;
}

}  // namespace qb
