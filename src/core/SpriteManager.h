// SpriteManager: the rank-icon and skill-icon atlases, looked up by a record's icon name.
//
//   auto icon = SpriteManager::I()->GetRankIcon(rank.iconName);   null (and a warning) for a name it lacks
//
// Each atlas may be set on the manager; one left unset is read at its first lookup from the content shipped
// with the app ("atlases/rank_icons.json", "atlases/skill_icons.json", atlas descriptions as qb::SpriteAtlasData
// reads them). A missing or damaged file gives an empty atlas and one warning. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/SingletonComponent.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/render/SpriteAtlas.h"

namespace quorble {

class SpriteManager : public SingletonComponent<SpriteManager> {
    QB_COMPONENT(SpriteManager)
public:
    static constexpr const char* kRankIconAtlasFile = "atlases/rank_icons.json";
    // The skill shop's icons, atlas "SkillIcons" (also the name a page's icon keeps while the atlas is unloaded).
    static constexpr const char* kSkillIconAtlasName = "SkillIcons";
    static constexpr const char* kSkillIconAtlasFile = "atlases/skill_icons.json";
    // The dialogs' pictures (stars, switches, tick, coin, skin figures), atlas "UIIcons": named by the layouts
    // and drawn by the UI; the manager does not look them up.
    static constexpr const char* kUIIconAtlasName = "UIIcons";
    static constexpr const char* kUIIconAtlasFile = "atlases/ui_icons.json";

    std::shared_ptr<const qb::SpriteAtlas> rankIconAtlas;
    std::shared_ptr<const qb::SpriteAtlas> skillIconAtlas;

    std::shared_ptr<const qb::Sprite> GetRankIcon(std::string_view iconName);
    std::shared_ptr<const qb::Sprite> GetSkillIcon(std::string_view iconName);

    // An atlas of the description's sprites, cut from the texture asset `textureKey`.
    static std::shared_ptr<qb::SpriteAtlas> MakeAtlas(const qb::SpriteAtlasData& data, const std::string& textureKey);
    // The atlas in a shipped description file (a path below the content folder); empty, with a warning, when
    // it cannot be read.
    static std::shared_ptr<const qb::SpriteAtlas> LoadBuiltInAtlas(const std::string& name, const std::string& file);

private:
    static std::shared_ptr<const qb::Sprite> Lookup(std::shared_ptr<const qb::SpriteAtlas>& atlas, const char* name,
                                                    const char* file, std::string_view iconName);
};

}  // namespace quorble
