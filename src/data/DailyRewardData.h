// DailyRewardData: one daily-login reward, with eRewardType, the kinds of reward.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

#include "core/EnumExtensions.h"
#include "core/UtilitiesParse.h"
#include "data/GgDataTable.h"

namespace quorble {

enum class eRewardType : std::int32_t { Coin = 0, Skin = 1 };
QUORBLE_ENUM_NAME(eRewardType, "quorble::eRewardType")
// The member names, for the table import.
inline constexpr EnumMember eRewardTypeMembers[] = {{"Coin", 0}, {"Skin", 1}};
constexpr std::span<const EnumMember> EnumMembersOf(eRewardType) { return eRewardTypeMembers; }

struct DailyRewardData {
    int day = 0;  // the login day it belongs to, from 1 (the key)
    eRewardType rewardType = eRewardType::Coin;
    std::string value;  // the coin amount, or the skin id; decimal integers

    // JSON form: {"day": 1, "rewardType": 0, "value": "100"}.
    static std::span<const RecordMember<DailyRewardData>> Fields();
    static DailyRewardData FromJson(const nlohmann::ordered_json& json, std::string_view context);
};

}  // namespace quorble
