// AdsConfig: the interstitial advert schedule; its values come from the asset and are read-only at run time.
//
// JSON form: {"Description": "...", "LevelHasAds": [3], "AdsLevelInterval": 3, "LevelIntervalStart": 5}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/RecordFields.h"
#include "platform/base/Result.h"

namespace quorble {

class AdsConfig {
public:
    AdsConfig() = default;
    AdsConfig(std::string description, std::vector<int> levelHasAds, int adsLevelInterval, int levelIntervalStart)
        : description_(std::move(description)),
          levelHasAds_(std::move(levelHasAds)),
          adsLevelInterval_(adsLevelInterval),
          levelIntervalStart_(levelIntervalStart) {}

    // An editor note.
    const std::string& Description() const { return description_; }
    // Lifetime match counts after which an interstitial is shown.
    const std::vector<int>& LevelHasAds() const { return levelHasAds_; }
    // Matches between interstitials once the interval schedule has started (the content keeps it above 0).
    int AdsLevelInterval() const { return adsLevelInterval_; }
    // The match count after which the interval schedule starts.
    int LevelIntervalStart() const { return levelIntervalStart_; }

    // The fields, named as the JSON form's members.
    static std::span<const RecordMember<AdsConfig>> Fields();
    // Bad members are logged naming `key` and keep their defaults.
    static AdsConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "AdsConfig".
    static qb::Result<AdsConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;

private:
    std::string description_;
    std::vector<int> levelHasAds_;
    int adsLevelInterval_ = 0;
    int levelIntervalStart_ = 0;
};

}  // namespace quorble
