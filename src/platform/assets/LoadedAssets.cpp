// Building templates and reading sprite atlas descriptions.
#include "platform/assets/LoadedAssets.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentFolder.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"

namespace qb {

// Creates objects from a template's builder name, and turns an atlas description into a checked
// list of sprite rectangles. FromJson returns an error when the texture or the sprite array is
// unusable, but only skips a bad sprite with a warning, so an atlas may come back with fewer
// sprites than its file lists, or none.
GameObject* TemplateAsset::Instantiate(Transform* parent) const { return Templates::Instantiate(templateName, parent); }

const SpriteRect* SpriteAtlasData::Find(const std::string& name) const {
    for (const SpriteRect& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

Result<SpriteAtlasData> SpriteAtlasData::FromJson(const nlohmann::ordered_json& j, const std::string& key,
                                                  const std::filesystem::path& folder) {
    // A top level that is not an object yields end() for both lookups and so ends in the texture
    // error below.
    auto texture = j.is_object() ? j.find("texture") : j.end();
    auto sprites = j.is_object() ? j.find("sprites") : j.end();
    if (texture == j.end() || !texture->is_string() || !ContentFolder::IsSafeRelativePath(texture->get<std::string>()))
        return Error{Format("asset '{0}': the atlas names no texture inside its folder", key)};
    if (sprites == j.end() || !sprites->is_array())
        return Error{Format("asset '{0}': the atlas has no \"sprites\" array", key)};

    SpriteAtlasData atlas;
    atlas.key = key;
    atlas.texture = folder / texture->get<std::string>();
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        const auto& s = (*sprites)[i];
        SpriteRect rect;
        bool ok = s.is_object() && s.contains("name") && s["name"].is_string();
        if (ok) rect.name = s["name"].get<std::string>();
        for (auto [field, out] :
             {std::pair{"x", &rect.x}, {"y", &rect.y}, {"width", &rect.width}, {"height", &rect.height}}) {
            // Once one field has failed, ok must stay false; without this stop a later good field
            // would set it back to true.
            if (!ok) break;
            auto it = s.find(field);
            // Atlas textures are far below 65536 pixels a side; larger numbers are damage, not data.
            ok = it != s.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                 it->get<std::int64_t>() <= (1 << 16);
            // The range check above makes this narrowing to int lossless: 0 and 65536 pass, -1 and
            // 65537 do not.
            if (ok) *out = it->get<int>();
        }
        if (!ok || rect.name.empty()) {
            Log::Warning("Assets: atlas '{0}': sprite {1} skipped: it needs a name and x, y, width, height >= 0", key,
                         i);
            continue;
        }
        // Names are recorded only after the rectangle has passed, so a damaged first listing does
        // not block a later good one.
        if (!seen.insert(rect.name).second) {
            Log::Warning("Assets: atlas '{0}': sprite '{1}' listed twice; the first is kept", key, rect.name);
            continue;
        }
        atlas.sprites.push_back(std::move(rect));
    }
    return atlas;
}

}  // namespace qb
