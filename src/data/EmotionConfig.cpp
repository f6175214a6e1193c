// The emotion table and its random pick.
#include "data/EmotionConfig.h"

#include "core/ListExtensions.h"
#include "data/JsonFields.h"

namespace quorble {

std::string ToString(Personality personality) {
    switch (personality) {
        case Personality::Normal: return "Normal";
        case Personality::Gentle: return "Gentle";
        case Personality::Arrogant: return "Arrogant";
    }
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
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

template <typename K, typename V>
void PutKeepingOrder(std::vector<std::pair<K, V>>& entries, K key, V value, JsonFields& where, std::string_view name) {
    for (auto& entry : entries) {
        if (entry.first == key) {
            where.Refuse(name, "is listed twice; the later one is kept");
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(key, std::move(value));
}

}  // namespace

EmotionConfig EmotionConfig::FromJson(const Json& json, std::string_view key) {
    EmotionConfig config;
    JsonFields fields(json, std::string(key));
    const Json* people = fields.Member("emotionOnPersonality");
    if (!people) return config;
    if (!people->is_array()) {
        fields.Refuse("emotionOnPersonality", "is not a list");
        return config;
    }
    for (std::size_t i = 0; i < people->size(); ++i) {
        std::string context = qb::Format("{0}.emotionOnPersonality[{1}]", key, i);
        JsonFields entry((*people)[i], context);
        if (!entry.IsObject()) continue;
        const Json* personalityValue = entry.Member("personality");
        std::int64_t personality = -1;
        if (!personalityValue || !JsonFields::ToInt(*personalityValue, 0, 2, personality)) {
            entry.Refuse("personality", "is not a personality (0..2); entry dropped");
            continue;
        }
        EmotionData data;
        if (const Json* cases = entry.Member("emotionCases")) {
            if (!cases->is_array()) {
                entry.Refuse("emotionCases", "is not a list");
            } else {
                for (std::size_t c = 0; c < cases->size(); ++c) {
                    JsonFields caseEntry((*cases)[c], qb::Format("{0}.emotionCases[{1}]", context, c));
                    if (!caseEntry.IsObject()) continue;
                    const Json* caseValue = caseEntry.Member("emotionCase");
                    std::int64_t emotionCase = -1;
                    if (!caseValue || !JsonFields::ToInt(*caseValue, 0, 3, emotionCase)) {
                        caseEntry.Refuse("emotionCase", "is not an emotion case (0..3); entry dropped");
                        continue;
                    }
                    std::vector<std::string> effects;
                    caseEntry.Read("effects", effects);
                    PutKeepingOrder(data.emotionCases, static_cast<EmotionCase>(emotionCase), std::move(effects),
                                    caseEntry, "emotionCase");
                }
            }
        }
        PutKeepingOrder(config.emotionOnPersonality, static_cast<Personality>(personality), std::move(data), entry,
                        "personality");
    }
    return config;
}

qb::Result<EmotionConfig> EmotionConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("EmotionConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "EmotionConfig");
}

}  // namespace quorble
