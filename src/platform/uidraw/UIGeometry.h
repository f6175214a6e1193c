// UIGeometry: the shapes of UI images in the unit square of their quad, and the one flip from the game's screen
// (origin bottom left, y up) to Dear ImGui's (origin top left, y down).
//
// Unit space: (0, 0) is the quad's bottom-left corner and (1, 1) its top-right, whatever its size or rotation.
// Sprite space is the same square laid over the sprite's rectangle (u right, v up). A shape is a list of
// UIPolygon, each drawn as a fan from its first point (convex, or star-shaped around that point).
//
//   ToImGui(p, screenHeight)              a screen point in Dear ImGui's coordinates
//   ClipToImGui(clip, screenHeight)       a screen clip rectangle as Dear ImGui's (min top-left, max bottom-right)
//   QuadPoint(corners, unit)              a unit-space point on a quad (bottom left, top left, top right, bottom right)
//   Simple(frame)                         the whole sprite stretched over `frame` (a unit-space rectangle)
//   PreserveAspectFrame(quad, sprite)     the centred part of the quad that keeps the sprite's proportions
//   NineSlice(quad, border, spriteBorder) nine pieces: corners kept, edges and centre stretched
//   Fill(method, origin, amount, cw)      the part of the square a Filled image shows
//   Tiled(quad, tile, maxTiles)           the sprite repeated at its own size from the bottom-left corner
//   RoundedRect(quad, radius, segments)   a rounded rectangle's outline; Ellipse(segments) the inscribed ellipse
//   Intersect(shape, region)              a convex shape cut to a region given as fans
// Sizes passed as `quad` and `tile` are in one unit (pixels or canvas units); borders are left, bottom, right, top.
#pragma once

#include <array>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawData.h"

namespace qb {

struct UIPolygon {
    std::vector<Vector2> points;  // unit space
    std::vector<Vector2> uvs;     // sprite space, one per point
};

class UIGeometry {
public:
    static Vector2 ToImGui(Vector2 screenPoint, float screenHeight) {
        return {screenPoint.x, screenHeight - screenPoint.y};
    }
    static UIRect ClipToImGui(const UIRect& clip, float screenHeight) {
        return {ToImGui({clip.min.x, clip.max.y}, screenHeight), ToImGui({clip.max.x, clip.min.y}, screenHeight)};
    }
    static Vector2 QuadPoint(const std::array<Vector2, 4>& corners, Vector2 unit) {
        return corners[0] + unit.x * (corners[3] - corners[0]) + unit.y * (corners[1] - corners[0]);
    }

    static std::vector<UIPolygon> Simple(const UIRect& frame = {{0, 0}, {1, 1}});
    // The whole square when either size is not positive.
    static UIRect PreserveAspectFrame(Vector2 quadSize, Vector2 spriteSize);
    // `border` in the quad's unit, shrunk in proportion where two opposite borders are wider than the quad;
    // `spriteBorder` as fractions of the sprite (0..1). Pieces without area are left out.
    static std::vector<UIPolygon> NineSlice(Vector2 quadSize, Vector4 border, Vector4 spriteBorder);
    // Origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 the corner 0 bottom left,
    // 1 top left, 2 top right, 3 bottom right; Radial180 the edge 0 bottom, 1 left, 2 top, 3 right; Radial360
    // the edge the sweep starts at, 0 bottom, 1 right, 2 top, 3 left. An origin out of range counts as 0.
    // Clockwise as seen on the screen. Amount is clamped to 0..1; 0 gives nothing.
    static std::vector<UIPolygon> Fill(FillMethod method, int origin, float amount, bool clockwise);
    // Empty when the tile has no size; more than `maxTiles` tiles are drawn as one stretched sprite instead.
    static std::vector<UIPolygon> Tiled(Vector2 quadSize, Vector2 tileSize, int maxTiles = 1024);
    // `radius` in the unit of `quadSize`, clamped to half the shorter side; counter-clockwise, uv = position.
    static UIPolygon RoundedRect(Vector2 quadSize, float radius, int segmentsPerCorner = 6);
    static UIPolygon Ellipse(int segments = 48);
    static std::vector<UIPolygon> Intersect(const UIPolygon& convexShape, const std::vector<UIPolygon>& region);

    // Twice the signed area of a polygon (positive when counter-clockwise with y up).
    static float SignedArea2(const std::vector<Vector2>& points);
};

}  // namespace qb
