// Icon atlases: built from shipped descriptions on first use.
#include "core/SpriteManager.h"

#include <filesystem>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"

namespace quorble {

std::shared_ptr<qb::SpriteAtlas> SpriteManager::MakeAtlas(const qb::SpriteAtlasData& data,
                                                          const std::string& textureKey) {
    auto atlas = std::make_shared<qb::SpriteAtlas>(data.key, textureKey);
    for (const qb::SpriteRect& s : data.sprites) {
        qb::SpriteDef def;
        def.name = s.name;
        def.textureKey = textureKey;
        def.rect = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.width),
                    static_cast<float>(s.height)};
        atlas->Add(std::move(def));
    }
    return atlas;
}

std::shared_ptr<const qb::SpriteAtlas> SpriteManager::LoadBuiltInAtlas(const std::string& name,
                                                                       const std::string& file) {
    auto json = qb::BuiltInResources::LoadJson(file);
    auto path = qb::BuiltInResources::PathOf(file);
    if (json && path) {
        auto data = qb::SpriteAtlasData::FromJson(json.Value(), name, path.Value().parent_path());
        if (data) {
            // Texture keys are content paths, as the atlas names its texture beside itself.
            const std::string texture = json.Value()["texture"].get<std::string>();
            return MakeAtlas(data.Value(), (std::filesystem::path(file).parent_path() / texture).generic_string());
        }
        qb::Log::Warning("SpriteManager: atlas {0} is empty: {1}", name, data.ErrorMessage());
    } else {
        qb::Log::Warning("SpriteManager: atlas {0} is empty: {1}", name,
                         json ? path.ErrorMessage() : json.ErrorMessage());
    }
    return std::make_shared<qb::SpriteAtlas>(name);
}

std::shared_ptr<const qb::Sprite> SpriteManager::Lookup(std::shared_ptr<const qb::SpriteAtlas>& atlas,
                                                        const char* name, const char* file,
                                                        std::string_view iconName) {
    if (!atlas) atlas = LoadBuiltInAtlas(name, file);
    auto sprite = atlas->GetSprite(iconName);
    if (!sprite) qb::Log::Warning("SpriteManager: no icon '{0}' in atlas {1}", iconName, atlas->Name());
    return sprite;
}

std::shared_ptr<const qb::Sprite> SpriteManager::GetRankIcon(std::string_view iconName) {
    return Lookup(rankIconAtlas, "RankIcons", kRankIconAtlasFile, iconName);
}

std::shared_ptr<const qb::Sprite> SpriteManager::GetSkillIcon(std::string_view iconName) {
    return Lookup(skillIconAtlas, "SkillIcons", kSkillIconAtlasFile, iconName);
}

}  // namespace quorble
