// RecordJson: a whole record read from and written to its JSON form through its field table
// (data/RecordFields.h), and the dictionary form the fields with their own readers share.
//
//   RankData row = RecordFromJson<RankData>(json, "RankConfig records[2]");   lines name that context
//   Json json = RecordToJson(row);                                            every field, in table order
//
// Dictionaries are kept in file order and written as lists of entry objects, each naming its key:
//   ReadEntryList(fields, "chooseTarget", "team", stats.chooseTarget, readKey, readValue, twice)
// An entry that is not an object is dropped (JsonFields logs it); so is one whose `readKey(entry)` gives none
// (the reader refuses it); `readValue(entry, value)` fills the value; a key listed twice keeps its later
// value in its first place, refused on the key member with `twice(key)`. A member that is not a list is
// refused and keeps the field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/JsonFields.h"
#include "data/RecordFields.h"

namespace quorble {

template <typename TRecord>
TRecord RecordFromJson(const Json& json, std::string context) {
    TRecord record;
    JsonFields fields(json, std::move(context));
    ReadFields(fields, record);
    return record;
}

template <typename TRecord>
Json RecordToJson(const TRecord& record) {
    Json json = Json::object();
    WriteFields(record, json);
    return json;
}

// The integer key of a dictionary entry within [minValue, maxValue], or none (refused as `why`).
inline std::optional<std::int64_t> ReadEntryKey(JsonFields& entry, std::string_view keyName, std::int64_t minValue,
                                                std::int64_t maxValue, std::string_view why) {
    const Json* value = entry.Member(keyName);
    std::int64_t key = 0;
    if (!value || !JsonFields::ToInt(*value, minValue, maxValue, key)) {
        entry.Refuse(keyName, why);
        return std::nullopt;
    }
    return key;
}

template <typename K, typename V, typename ReadKey, typename ReadValue, typename Twice>
void ReadEntryList(JsonFields& fields, std::string_view name, std::string_view keyName,
                   std::vector<std::pair<K, V>>& entries, ReadKey readKey, ReadValue readValue, Twice twice) {
    struct Reading {
        std::string_view keyName;
        ReadKey& readKey;
        ReadValue& readValue;
        Twice& twice;
        std::vector<std::pair<K, V>> read;
    } reading{keyName, readKey, readValue, twice, {}};
    auto entry = [](JsonFields& element, void* target) {
        Reading& r = *static_cast<Reading*>(target);
        std::optional<K> key = r.readKey(element);
        if (!key) return;
        V value{};
        r.readValue(element, value);
        auto same = std::find_if(r.read.begin(), r.read.end(), [&](const auto& e) { return e.first == *key; });
        if (same != r.read.end()) {
            element.Refuse(r.keyName, r.twice(*key));
            same->second = std::move(value);
        } else {
            r.read.emplace_back(std::move(*key), std::move(value));
        }
    };
    if (field_json::ReadObjectList(fields, name, ListElements::Skipped, &reading, entry))
        entries = std::move(reading.read);
}

// The entries as a list of objects, each filled by `writeEntry(key, value, entryObject)`.
template <typename K, typename V, typename WriteEntry>
void WriteEntryList(Json& object, std::string_view name, const std::vector<std::pair<K, V>>& entries,
                    WriteEntry writeEntry) {
    Json list = Json::array();
    for (const auto& [key, value] : entries) {
        Json entry = Json::object();
        writeEntry(key, value, entry);
        list.push_back(std::move(entry));
    }
    object[std::string(name)] = std::move(list);
}

}  // namespace quorble
