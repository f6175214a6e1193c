// The skin rows and their table.
#include "data/SkinConfig.h"

#include <charconv>

#include "data/TableJson.h"

namespace quorble {

// Describes the skin records to the JSON helpers, parses the unlock text and loads and writes the
// skin table. The table's JSON is one object holding both the keyed rows and the table's own three
// members, so reading and writing each take two passes over that object. The Fields arrays are
// static because the returned spans point into them.
std::span<const RecordMember<SkinColor>> SkinColor::Fields() {
    static const RecordMember<SkinColor> fields[] = {
        QUORBLE_RECORD_FIELD(SkinColor, colorName),
        QUORBLE_RECORD_FIELD(SkinColor, color),
    };
    return fields;
}

std::span<const RecordMember<SkinData>> SkinData::Fields() {
    static const RecordMember<SkinData> fields[] = {
        QUORBLE_RECORD_FIELD(SkinData, id),         QUORBLE_RECORD_FIELD(SkinData, name),
        QUORBLE_RECORD_FIELD(SkinData, prefabName), QUORBLE_RECORD_FIELD(SkinData, bonusStats),
        QUORBLE_RECORD_FIELD(SkinData, colorList),  QUORBLE_RECORD_FIELD(SkinData, unlockRequire),
        QUORBLE_RECORD_FIELD(SkinData, unlockDesc), QUORBLE_RECORD_FIELD(SkinData, diamondCost),
    };
    return fields;
}

SkinData SkinData::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<SkinData>(json, std::string(context));
}

// Gives a number only when the whole text is one: " +500 " is trimmed to "+500", then "500", and
// gives 500. A minus sign is accepted, so "-5" gives -5 and a caller that needs a positive value
// must check for it.
std::optional<int> SkinData::UnlockRequireValue() const {
    std::string_view text = unlockRequire;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // std::from_chars takes a leading '-' but not a '+'.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "500 coins", where parsing stops after 500; the
    // error check refuses text without digits and values beyond int.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::span<const RecordMember<IntPair>> IntPair::Fields() {
    static const RecordMember<IntPair> fields[] = {
        QUORBLE_RECORD_FIELD(IntPair, x),
        QUORBLE_RECORD_FIELD(IntPair, y),
    };
    return fields;
}

std::span<const RecordMember<SkinConfig>> SkinConfig::Fields() {
    static const RecordMember<SkinConfig> fields[] = {
        QUORBLE_RECORD_FIELD(SkinConfig, MustHaveSkinID),
        QUORBLE_RECORD_FIELD(SkinConfig, MustHaveSkinRange),
        QUORBLE_RECORD_FIELD(SkinConfig, MustHaveSpawnRate),
    };
    return fields;
}

SkinConfig SkinConfig::FromJson(const Json& json, std::string_view key) {
    SkinConfig table;
    // Reads the rows; the members from Fields() are read afterwards from the same object. Input
    // that is not an object gives a table whose own members keep their defaults.
    ReadKeyedTable(json, key, table);
    if (!json.is_object()) return table;  // already logged
    JsonFields fields(json, std::string(key));
    ReadFields(fields, table);
    return table;
}

Json SkinConfig::ToJson() const {
    // Builds the object first, since WriteFields adds its members to it.
    Json json = WriteKeyedTable(*this);
    WriteFields(*this, json);
    return json;
}

qb::Result<SkinConfig> SkinConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("SkinConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "SkinConfig");
}

}  // namespace quorble
