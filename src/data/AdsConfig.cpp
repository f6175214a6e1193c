// The JSON form of AdsConfig.
#include "data/AdsConfig.h"

#include "data/JsonFields.h"

namespace quorble {

// Fills a default schedule from JSON one member at a time, so a member left unread stays empty or
// 0.
AdsConfig AdsConfig::FromJson(const Json& json, std::string_view key) {
    AdsConfig config;
    JsonFields fields(json, std::string(key));
    fields.Read("Description", config.description_);
    fields.Read("LevelHasAds", config.levelHasAds_);
    fields.Read("AdsLevelInterval", config.adsLevelInterval_);
    fields.Read("LevelIntervalStart", config.levelIntervalStart_);
    return config;
}

// The shape is checked before the keyed form runs, because that one returns a plain config and
// cannot report an error.
qb::Result<AdsConfig> AdsConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("AdsConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "AdsConfig");
}

}  // namespace quorble
