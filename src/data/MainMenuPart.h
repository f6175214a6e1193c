// MainMenuPart: the flags of the main menu's badges (a set of bits).
#pragma once

#include <cstdint>

#include "core/EnumExtensions.h"

namespace quorble {

enum class MainMenuPart : std::int32_t {
    None = 0,
    DailyLoginNotify = 1,  // the daily-login button's badge
};
QUORBLE_FLAG_ENUM(MainMenuPart, "quorble::MainMenuPart", MainMenuPart::DailyLoginNotify)

}  // namespace quorble
