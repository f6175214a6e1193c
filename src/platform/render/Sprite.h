// Sprites: named rectangles of a texture, with a pivot and nine-slice borders, as UI images show them.
//
//   SpriteDef def{.name = "Bronze", .textureKey = "rank_icons", .rect = {0, 0, 64, 64}};
//   Sprite bronze(def);
//
// The rectangle is in pixels from the texture's top-left corner (as atlas files give it); the pivot is a
// fraction of the rectangle (0.5, 0.5 is its centre); the border is in pixels from the left, bottom, right
// and top edges (all 0: no nine-slice). A plain value, shared by pointer from its atlas (SpriteAtlas.h).
#pragma once

#include <string>

#include "platform/base/Math.h"

namespace qb {

struct TextureRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const TextureRect&, const TextureRect&) = default;
};

struct SpriteDef {
    std::string name;
    std::string textureKey;  // the texture asset the rectangle is cut from
    TextureRect rect;
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border{0};  // left, bottom, right, top, in pixels
    float pixelsPerUnit = 100;
};

class Sprite {
public:
    explicit Sprite(SpriteDef def) : def_(std::move(def)) {}

    const std::string& Name() const { return def_.name; }
    const std::string& TextureKey() const { return def_.textureKey; }
    const TextureRect& Rect() const { return def_.rect; }
    Vector2 Size() const { return {def_.rect.width, def_.rect.height}; }
    const Vector2& Pivot() const { return def_.pivot; }
    const Vector4& Border() const { return def_.border; }
    // Whether a border is set, so the image can be drawn nine-sliced.
    bool HasBorder() const { return def_.border != Vector4(0); }
    float PixelsPerUnit() const { return def_.pixelsPerUnit; }

private:
    SpriteDef def_;
};

}  // namespace qb
