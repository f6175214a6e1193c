// Ease curves: how a tween's progress (0..1 of its time) maps to the share of its change (0 at 0, 1 at 1).
//
//   EaseValue(Ease::OutQuad, 0.5f)   0.75
//   ToString(Ease::InOutSine)        "InOutSine" (also what qb::Format prints)
//   ParseEase("OutBack")             Ease::OutBack; nothing for an unknown name
//
// Back and Elastic overshoot (values below 0 or above 1 between the end points); every curve gives 0 at 0
// and 1 at 1. Progress outside 0..1 is clamped.
#pragma once

#include <optional>
#include <string_view>

namespace qb {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased share of the change at `progress` (0..1).
float EaseValue(Ease ease, float progress);
// The ease's name as written in code and content ("OutQuad").
const char* ToString(Ease ease);
// The ease of that name (exact, case-sensitive), or nothing.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace qb
