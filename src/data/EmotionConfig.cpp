// The emotion table and its random pick.
#include "data/EmotionConfig.h"

#include "core/ListExtensions.h"
#include "data/RecordJson.h"

namespace quorble {

// Converts the emotion table between JSON and nested lists of pairs, and picks an effect name from
// it. Reading starts at the field list of EmotionConfig, whose custom reader takes each
// personality's key and then reads the EmotionData members from the same entry, which in turn runs
// the custom reader for the cases. Writing follows the same path in reverse. GetEmotion searches
// the two lists in order, first by personality and then by case.
std::string ToString(Personality personality) {
    switch (personality) {
        case Personality::Normal: return "Normal";
        case Personality::Gentle: return "Gentle";
        case Personality::Arrogant: return "Arrogant";
    }
    // Reached only for a value outside the enumerators, which prints as its number: 7 gives "7".
    return std::to_string(static_cast<int>(personality));
}

std::string ToString(EmotionCase emotionCase) {
    switch (emotionCase) {
        case EmotionCase::Positive: return "Positive";
        case EmotionCase::Nagative: return "Nagative";
        case EmotionCase::PowerUp: return "PowerUp";
        case EmotionCase::Angry: return "Angry";
    }
    return std::to_string(static_cast<int>(emotionCase));
}

std::optional<std::string> EmotionConfig::GetEmotion(Personality personality, EmotionCase emotionCase) const {
    for (const auto& [who, data] : emotionOnPersonality) {
        if (who != personality) continue;
        for (const auto& [which, effects] : data.emotionCases) {
            if (which != emotionCase) continue;
            // Drawn without removal, so the list is not changed.
            return ListExtensions::Random(const_cast<std::vector<std::string>&>(effects), false);
        }
        // The personality was found but has no such case. Later entries are not tried, because a
        // personality holds a single entry after reading.
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

constexpr std::string_view kLaterOneKept = "is listed twice; the later one is kept";

// {"emotionCase": 0, "effects": ["EmotionHappy", ...]} per case.
void ReadCases(const RecordMember<EmotionData>& field, JsonFields& fields, EmotionData& data) {
    // The callbacks have separate jobs: the first reads the key or returns nothing to drop the
    // entry, the second fills in the value, and the last gives the message for a repeated key.
    ReadEntryList(
        fields, field.name, "emotionCase", data.emotionCases,
        [](JsonFields& entry) -> std::optional<EmotionCase> {
            // The bounds must match the enumerators of EmotionCase, since the cast below relies on
            // them: 3 becomes Angry, while 4 drops the entry. A new case needs a wider range and a
            // new message.
            auto emotionCase = ReadEntryKey(entry, "emotionCase", 0, 3, "is not an emotion case (0..3); entry dropped");
            if (!emotionCase) return std::nullopt;
            return static_cast<EmotionCase>(*emotionCase);
        },
        [](JsonFields& entry, std::vector<std::string>& effects) { entry.Read("effects", effects); },
        [](EmotionCase) { return kLaterOneKept; });
}

void WriteCases(const RecordMember<EmotionData>& field, const EmotionData& data, Json& object) {
    WriteEntryList(object, field.name, data.emotionCases,
                   [](EmotionCase emotionCase, const std::vector<std::string>& effects, Json& entry) {
                       // Written as a number because ReadCases expects one: PowerUp is stored as
                       // 2.
                       entry["emotionCase"] = static_cast<int>(emotionCase);
                       entry["effects"] = effects;
                   });
}

// {"personality": 0, "emotionCases": [...]} per personality: the entry holds the EmotionData's own members.
void ReadPersonalities(const RecordMember<EmotionConfig>& field, JsonFields& fields, EmotionConfig& config) {
    ReadEntryList(
        fields, field.name, "personality", config.emotionOnPersonality,
        [](JsonFields& entry) -> std::optional<Personality> {
            // Tied to the enumerators of Personality in the same way: 2 becomes Arrogant and 3 is
            // dropped.
            auto personality = ReadEntryKey(entry, "personality", 0, 2, "is not a personality (0..2); entry dropped");
            if (!personality) return std::nullopt;
            return static_cast<Personality>(*personality);
        },
        [](JsonFields& entry, EmotionData& data) { ReadFields(entry, data); },
        [](Personality) { return kLaterOneKept; });
}

void WritePersonalities(const RecordMember<EmotionConfig>& field, const EmotionConfig& config, Json& object) {
    WriteEntryList(object, field.name, config.emotionOnPersonality,
                   [](Personality personality, const EmotionData& data, Json& entry) {
                       entry["personality"] = static_cast<int>(personality);
                       // Adds the members of the EmotionData next to the key instead of in a
                       // nested object, which is the layout ReadPersonalities reads back: Gentle
                       // gives {"personality": 1, "emotionCases": [...]}.
                       WriteFields(data, entry);
                   });
}

}  // namespace

std::span<const RecordMember<EmotionData>> EmotionData::Fields() {
    // Static because the returned span only points at the array and must remain usable after the
    // call.
    static const RecordMember<EmotionData> fields[] = {
        QUORBLE_RECORD_FIELD(EmotionData, emotionCases).CustomForm(&ReadCases, &WriteCases),
    };
    return fields;
}

std::span<const RecordMember<EmotionConfig>> EmotionConfig::Fields() {
    static const RecordMember<EmotionConfig> fields[] = {
        QUORBLE_RECORD_FIELD(EmotionConfig, emotionOnPersonality).CustomForm(&ReadPersonalities, &WritePersonalities),
    };
    return fields;
}

EmotionConfig EmotionConfig::FromJson(const Json& json, std::string_view key) {
    return RecordFromJson<EmotionConfig>(json, std::string(key));
}

Json EmotionConfig::ToJson() const { return RecordToJson(*this); }

qb::Result<EmotionConfig> EmotionConfig::FromJson(const Json& json) {
    // Tested first because the overload called below returns a bare config and cannot report a
    // wrong JSON type.
    if (!json.is_object())
        return qb::Error{qb::Format("EmotionConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "EmotionConfig");
}

}  // namespace quorble
