// The skill library and its lookups.
#include "data/SkillLibraryConfig.h"

#include "data/RecordJson.h"
#include "platform/random/Random.h"

namespace quorble {

// Finds a skill's entry by id and level and converts the library to and from JSON. The Fields
// arrays describe the members to the record helpers; they are static because the returned spans
// point into them. RentRandomSkill goes through GetSkill, which goes through GetLevels, and the
// pointers they hand out lead into `library`, so adding or removing entries can leave them
// dangling. A level the skill lacks gives null, not the nearest one.
std::span<const RecordMember<SkillInfo>> SkillInfo::Fields() {
    static const RecordMember<SkillInfo> fields[] = {
        QUORBLE_RECORD_FIELD(SkillInfo, level),
        QUORBLE_RECORD_FIELD(SkillInfo, skill),
        QUORBLE_RECORD_FIELD(SkillInfo, cost),
        QUORBLE_RECORD_FIELD(SkillInfo, diamondCost),
    };
    return fields;
}

const std::vector<SkillInfo>* SkillLibraryConfig::GetLevels(std::string_view skillId) const {
    for (const auto& [id, levels] : library)
        if (id == skillId) return &levels;
    return nullptr;
}

const SkillInfo* SkillLibraryConfig::GetSkill(std::string_view skillId, int level) const {
    // Must come before the cast below: level 0 would give -1, which wraps to a huge index.
    if (level <= 0) return nullptr;
    const std::vector<SkillInfo>* levels = GetLevels(skillId);
    if (!levels) return nullptr;
    std::size_t index = static_cast<std::size_t>(level - 1);
    // Tries the position a gapless list gives the level, and checks the entry because a list may
    // have gaps or another order. With levels 1 and 3, asking for 3 misses at index 2 and the scan
    // finds it at index 1; asking for 2 meets level 3 at index 1 and ends in null.
    if (index < levels->size() && (*levels)[index].level == level) return &(*levels)[index];
    for (const SkillInfo& info : *levels)
        if (info.level == level) return &info;
    return nullptr;
}

const SkillInfo* SkillLibraryConfig::RentRandomSkill(int level) const {
    int count = static_cast<int>(library.size());
    // With three ids this gives -1, 0, 1 or 2. An empty library can only draw -1, so the index
    // below is never out of range.
    int drawn = qb::Random::Range(-1, count);  // drawn first, whatever the level
    if (level == 0 || drawn < 0) return nullptr;
    return GetSkill(library[static_cast<std::size_t>(drawn)].first, level);
}

namespace {

using Field = RecordMember<SkillLibraryConfig>;

// {"id": "Mine", "levels": [SkillInfo...]} per skill; skill lists hold no empty entries, so a level that is
// not an object is dropped.
void ReadLibrary(const Field& field, JsonFields& fields, SkillLibraryConfig& config) {
    ReadEntryList(
        fields, field.name, "id", config.library,
        [](JsonFields& entry) -> std::optional<std::string> {
            std::string id;
            entry.Read("id", id);
            if (id.empty()) {
                entry.Refuse("id", "is missing or empty; entry dropped");
                return std::nullopt;
            }
            return id;
        },
        [](JsonFields& entry, std::vector<SkillInfo>& levels) {
            field_json::ReadRecordList(entry, "levels", ListElements::Refused, levels);
        },
        [](const std::string& id) { return qb::Format("'{0}' is listed twice; the later levels are kept", id); });
}

void WriteLibrary(const Field& field, const SkillLibraryConfig& config, Json& object) {
    WriteEntryList(object, field.name, config.library,
                   [](const std::string& id, const std::vector<SkillInfo>& levels, Json& entry) {
                       entry["id"] = id;
                       field_json::WriteRecordList(entry, "levels", levels);
                   });
}

}  // namespace

std::span<const RecordMember<SkillLibraryConfig>> SkillLibraryConfig::Fields() {
    // `library` is a vector of pairs, so it needs its own reader and writer to take the list form
    // with "id" and "levels".
    static const Field fields[] = {
        QUORBLE_RECORD_FIELD(SkillLibraryConfig, library).CustomForm(&ReadLibrary, &WriteLibrary),
    };
    return fields;
}

SkillLibraryConfig SkillLibraryConfig::FromJson(const Json& json, std::string_view key) {
    return RecordFromJson<SkillLibraryConfig>(json, std::string(key));
}

Json SkillLibraryConfig::ToJson() const { return RecordToJson(*this); }

qb::Result<SkillLibraryConfig> SkillLibraryConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("SkillLibraryConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "SkillLibraryConfig");
}

}  // namespace quorble
