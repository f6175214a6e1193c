// eUIID: the screen catalogue, one value per screen class (the values are not contiguous).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorble {

enum class eUIID : int {
    InputCanvas = 3,
    IndicatorCanvas = 4,
    MainMenuUI = 10,
    GameplayUI = 11,
    ReviveDialog = 20,
    ResultDialog = 21,
    UpgradePlayerDialog = 25,
    PlayerStatsDialog = 26,
    SkillDialog = 27,
    SkinDialog = 28,
    SettingDialog = 29,
    SpendCurrencyDialog = 30,
    NotifyDialog = 31,
    DailyLoginDialog = 32,
    LoadingDialog = 64,
    NewSkinDialog = 65,
    RankUpDialog = 66,
    RatingPopup = 67,
};

// Every value, in value order.
extern const std::array<eUIID, 18> AllUIIDs;

// The enumerator's name ("MainMenuUI"); a value outside the enumeration gives its number as text.
std::string ToString(eUIID id);
// The value of that enumerator name, or none.
std::optional<eUIID> ParseUIID(std::string_view name);

}  // namespace quorble
