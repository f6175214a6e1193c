// Sprite atlases: the sprites cut from one texture, looked up by name.
//
//   SpriteAtlas icons("RankIcons", "rank_icons");
//   icons.Add({.name = "Bronze", .rect = {0, 0, 64, 64}});     the texture key defaults to the atlas's
//   std::shared_ptr<const Sprite> s = icons.GetSprite("Bronze");   null for a name it lacks
//
// Add refuses (with a warning naming the atlas and the sprite) a sprite without a name, one whose name is
// already taken (the first stays), a rectangle with a negative or non-finite size, and a border wider or
// taller than its rectangle; the atlas is left as it was.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

namespace qb {

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = "SpriteAtlas", std::string textureKey = "");

    const std::string& Name() const { return name_; }
    const std::string& TextureKey() const { return textureKey_; }

    // Adds a sprite; false (and a warning) when refused.
    bool Add(SpriteDef def);
    std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;
    bool Has(std::string_view name) const { return GetSprite(name) != nullptr; }
    int SpriteCount() const { return static_cast<int>(order_.size()); }
    // The sprites in the order added.
    const std::vector<std::shared_ptr<const Sprite>>& Sprites() const { return order_; }

private:
    std::string name_;
    std::string textureKey_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> byName_;
    std::vector<std::shared_ptr<const Sprite>> order_;
};

}  // namespace qb
