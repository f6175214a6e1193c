// Sprite atlases: checked adds and lookups by name.
#include "platform/render/SpriteAtlas.h"

#include <cmath>

#include "platform/log/Log.h"

namespace qb {

// Each accepted sprite is one immutable object shared by two containers, byName_ for lookup and
// order_ for listing. Add finishes its checks before it touches either, so they hold the same
// sprites.
SpriteAtlas::SpriteAtlas(std::string name, std::string textureKey)
    : name_(std::move(name)), textureKey_(std::move(textureKey)) {}

bool SpriteAtlas::Add(SpriteDef def) {
    auto refuse = [&](const char* why) {
        Log::Warning("Sprite atlas {0} refused sprite \"{1}\": {2}", name_, def.name, why);
        return false;
    };
    const TextureRect& r = def.rect;
    if (def.name.empty()) return refuse("it has no name");
    if (byName_.count(def.name)) return refuse("the name is taken");
    // Finiteness has to be tested separately, because a NaN width would pass the check for being
    // below 0.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
        r.width < 0 || r.height < 0)
        return refuse("its rectangle has a bad size");
    const Vector4& b = def.border;
    // Opposite borders are summed: on a rectangle 64 wide, 40 left and 30 right make 70 and are
    // refused.
    if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > r.width || b.y + b.w > r.height)
        return refuse("its border does not fit its rectangle");
    if (def.textureKey.empty()) def.textureKey = textureKey_;
    auto sprite = std::make_shared<const Sprite>(std::move(def));
    // The key comes from the sprite because def has been moved from.
    byName_.emplace(sprite->Name(), sprite);
    order_.push_back(std::move(sprite));
    return true;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace qb
