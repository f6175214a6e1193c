// EmotionConfig: the emotion effects shown above characters, by personality and emotion case, with the
// enumerations Personality and EmotionCase and the per-personality EmotionData.
//
//   GetEmotion(personality, emotionCase)   one template name of that case's list drawn uniformly (the shared
//                                          generator, as ListExtensions::Random draws), or none when the
//                                          personality or the case is missing or the list is empty
//
// Effect templates are held by name; the effects side resolves them.
// JSON form: {"emotionOnPersonality": [{"personality": 0, "emotionCases":
//             [{"emotionCase": 0, "effects": ["EmotionHappy", ...]}, ...]}, ...]}
// (dictionaries written as lists to keep their order; a key listed twice keeps its later value).
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EnumExtensions.h"
#include "data/RecordFields.h"
#include "platform/base/Result.h"

namespace quorble {

enum class Personality : std::int32_t { Normal = 0, Gentle = 1, Arrogant = 2 };
QUORBLE_ENUM_NAME(Personality, "quorble::Personality")

enum class EmotionCase : std::int32_t { Positive = 0, Nagative = 1, PowerUp = 2, Angry = 3 };
QUORBLE_ENUM_NAME(EmotionCase, "quorble::EmotionCase")

// The enumerator's name ("Normal", "Nagative"...), as the effect pools key them.
std::string ToString(Personality personality);
std::string ToString(EmotionCase emotionCase);

struct EmotionData {
    std::vector<std::pair<EmotionCase, std::vector<std::string>>> emotionCases;  // effect template names

    static std::span<const RecordMember<EmotionData>> Fields();
};

class EmotionConfig {
public:
    std::vector<std::pair<Personality, EmotionData>> emotionOnPersonality;

    std::optional<std::string> GetEmotion(Personality personality, EmotionCase emotionCase) const;

    static std::span<const RecordMember<EmotionConfig>> Fields();
    static EmotionConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "EmotionConfig".
    static qb::Result<EmotionConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble
