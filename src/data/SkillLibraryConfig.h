// SkillLibraryConfig: the skill library: per skill id, in the library's own order, one entry per level.
//
//   GetSkill(id, level)     none for a level of 0 or less or an unknown id; the entry at index level - 1 when
//                           it exists and carries that level; else the first entry of that level in list
//                           order; else none
//   RentRandomSkill(level)  draws an integer in [-1, number of ids) first (the shared generator), whatever
//                           the level; a level of 0 or a draw of -1 gives none, else GetSkill of the id at
//                           the drawn position (so none about once in n + 1 draws)
//
// JSON form: {"library": [{"id": "Acceleration", "levels": [SkillInfo...]}, ...]} (a dictionary written as
// a list to keep its order; an id listed twice keeps its later levels in its first place).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/SkillInfo.h"
#include "platform/base/Result.h"

namespace quorble {

class SkillLibraryConfig {
public:
    std::vector<std::pair<std::string, std::vector<SkillInfo>>> library;

    // Pointers stay valid while the library is not changed (the loaded one never is).
    const SkillInfo* GetSkill(std::string_view skillId, int level) const;
    const SkillInfo* RentRandomSkill(int level) const;
    // The levels of an id, or null.
    const std::vector<SkillInfo>* GetLevels(std::string_view skillId) const;

    static std::span<const RecordMember<SkillLibraryConfig>> Fields();
    static SkillLibraryConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "SkillLibraryConfig".
    static qb::Result<SkillLibraryConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble
