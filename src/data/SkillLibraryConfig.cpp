// The skill library and its lookups.
#include "data/SkillLibraryConfig.h"

#include <algorithm>

#include "data/JsonFields.h"
#include "platform/random/Random.h"

namespace quorble {

SkillInfo SkillInfo::FromJson(const Json& json, std::string_view context) {
    SkillInfo info;
    JsonFields fields(json, std::string(context));
    fields.Read("level", info.level);
    fields.Read("skill", info.skill);
    fields.Read("cost", info.cost);
    fields.Read("diamondCost", info.diamondCost);
    return info;
}

const std::vector<SkillInfo>* SkillLibraryConfig::GetLevels(std::string_view skillId) const {
    for (const auto& [id, levels] : library)
        if (id == skillId) return &levels;
    return nullptr;
}

const SkillInfo* SkillLibraryConfig::GetSkill(std::string_view skillId, int level) const {
    if (level <= 0) return nullptr;
    const std::vector<SkillInfo>* levels = GetLevels(skillId);
    if (!levels) return nullptr;
    std::size_t index = static_cast<std::size_t>(level - 1);
    if (index < levels->size() && (*levels)[index].level == level) return &(*levels)[index];
    for (const SkillInfo& info : *levels)
        if (info.level == level) return &info;
    return nullptr;
}

const SkillInfo* SkillLibraryConfig::RentRandomSkill(int level) const {
    int count = static_cast<int>(library.size());
    int drawn = qb::Random::Range(-1, count);  // drawn first, whatever the level
    if (level == 0 || drawn < 0) return nullptr;
    return GetSkill(library[static_cast<std::size_t>(drawn)].first, level);
}

SkillLibraryConfig SkillLibraryConfig::FromJson(const Json& json, std::string_view key) {
    SkillLibraryConfig config;
    JsonFields fields(json, std::string(key));
    const Json* entries = fields.Member("library");
    if (!entries) return config;
    if (!entries->is_array()) {
        fields.Refuse("library", "is not a list");
        return config;
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
        std::string context = qb::Format("{0}.library[{1}]", key, i);
        JsonFields entry((*entries)[i], context);
        if (!entry.IsObject()) continue;
        std::string id;
        entry.Read("id", id);
        if (id.empty()) {
            entry.Refuse("id", "is missing or empty; entry dropped");
            continue;
        }
        std::vector<SkillInfo> levels;
        if (const Json* list = entry.Member("levels")) {
            if (!list->is_array()) {
                entry.Refuse("levels", "is not a list");
            } else {
                for (std::size_t l = 0; l < list->size(); ++l) {
                    // Skill lists hold no empty entries: a level that is not an object is dropped.
                    if (!(*list)[l].is_object()) {
                        entry.Refuse(qb::Format("levels[{0}]", l), "is not an object; dropped");
                        continue;
                    }
                    levels.push_back(SkillInfo::FromJson((*list)[l], qb::Format("{0}.levels[{1}]", context, l)));
                }
            }
        }
        auto same =
            std::find_if(config.library.begin(), config.library.end(), [&](const auto& e) { return e.first == id; });
        if (same != config.library.end()) {
            entry.Refuse("id", qb::Format("'{0}' is listed twice; the later levels are kept", id));
            same->second = std::move(levels);
        } else {
            config.library.emplace_back(std::move(id), std::move(levels));
        }
    }
    return config;
}

qb::Result<SkillLibraryConfig> SkillLibraryConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("SkillLibraryConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "SkillLibraryConfig");
}

}  // namespace quorble
