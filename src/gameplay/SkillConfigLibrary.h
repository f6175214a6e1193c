// SkillConfigLibrary: the skill configurations by name (the names the skill library's SkillInfo.skill gives),
// read from content and checked at load.
//
//   const SkillConfigLibrary& library = SkillConfigLibrary::Shipped();   "skills/SkillConfigs.json", read once
//   std::shared_ptr<SkillConfig> config = library.Find("MineSkill_Lv2");  null when missing or refused
//   library.Resolve(skillInfo)                                           the same for a library entry
//
// JSON form: {"configs": {"<name>": {"type": "MineSkill", "skillName": "...", "description": "...",
//             "iconName": "...", "effect": "<effect template or empty>", <the kind's numbers>...}, ...}}
// Checks at load: a known "type", and every number the kind's behaviour needs in range (a runtimeTick above 0,
// phases and cooldowns above 0, percentages within bounds...). A configuration that fails is logged at error
// level, one line per problem naming it, and not offered: Find and Resolve answer null for it, so no
// character carries it. An unreadable file is logged and leaves the library empty. Main thread only.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorble {

class SkillConfig;
struct SkillInfo;

class SkillConfigLibrary {
public:
    static constexpr const char* kResource = "skills/SkillConfigs.json";

    // The shipped configurations, read on first use and kept for the run.
    static const SkillConfigLibrary& Shipped();
    static SkillConfigLibrary Load(std::string_view resource);
    static SkillConfigLibrary FromJson(const nlohmann::ordered_json& json, std::string_view context);
    // A configuration of the named kind with its default numbers, or null for an unknown kind.
    static std::shared_ptr<SkillConfig> Create(std::string_view typeName);

    // The accepted configuration of that name, or null.
    std::shared_ptr<SkillConfig> Find(std::string_view name) const;
    // The configuration a library entry names, or null (no entry, or the name is missing or refused).
    std::shared_ptr<SkillConfig> Resolve(const SkillInfo* info) const;
    bool IsOffered(std::string_view name) const { return Find(name) != nullptr; }
    // Names of the accepted configurations, in file order.
    std::vector<std::string> Names() const;
    // Names that were refused at load.
    const std::vector<std::string>& Refused() const { return refused; }

private:
    std::vector<std::pair<std::string, std::shared_ptr<SkillConfig>>> configs;
    std::vector<std::string> refused;
};

}  // namespace quorble
