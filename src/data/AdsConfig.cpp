// The JSON form of AdsConfig.
#include "data/AdsConfig.h"

#include "data/RecordJson.h"

namespace quorble {

// Converts the advert schedule to and from JSON: Fields ties the private members to their JSON
// names, and both directions are handed to the shared record helpers.
std::span<const RecordMember<AdsConfig>> AdsConfig::Fields() {
    // Static, because the returned span only points at the table.
    static const RecordMember<AdsConfig> fields[] = {
        RecordField<&AdsConfig::description_>("Description"),
        RecordField<&AdsConfig::levelHasAds_>("LevelHasAds"),
        RecordField<&AdsConfig::adsLevelInterval_>("AdsLevelInterval"),
        RecordField<&AdsConfig::levelIntervalStart_>("LevelIntervalStart"),
    };
    return fields;
}

AdsConfig AdsConfig::FromJson(const Json& json, std::string_view key) {
    return RecordFromJson<AdsConfig>(json, std::string(key));
}

Json AdsConfig::ToJson() const { return RecordToJson(*this); }

// Tests the shape first, so an array or null becomes an error result instead of reaching the keyed
// overload.
qb::Result<AdsConfig> AdsConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("AdsConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "AdsConfig");
}

}  // namespace quorble
