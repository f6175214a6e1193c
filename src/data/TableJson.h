// The JSON form of a keyed table: {"primaryKeyName": "id", "records": [{...}, ...]}, plus whatever members
// the derived table adds (through its own field table). Records are read and written through theirs.
#pragma once

#include <string>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/RecordJson.h"
#include "platform/log/Log.h"

namespace quorble {

// Fills `table` from `json`, naming `key` in every line it logs ("{key} records[i]" for a row); rows that
// are not objects are dropped. A key name that resolves to no field is an error line.
template <typename TRecord>
void ReadKeyedTable(const Json& json, std::string_view key, GgDataTable<TRecord>& table) {
    JsonFields fields(json, std::string(key));
    fields.Read("primaryKeyName", table.primaryKeyName);
    if (const Json* rows = fields.Member("records")) {
        if (!rows->is_array()) {
            fields.Refuse("records", "is not a list");
        } else {
            table.records.reserve(rows->size());
            for (std::size_t i = 0; i < rows->size(); ++i) {
                std::string context = qb::Format("{0} records[{1}]", key, i);
                if (!(*rows)[i].is_object()) {
                    qb::Log::Warning("{0}: not an object; row dropped", context);
                    continue;
                }
                table.records.push_back(RecordFromJson<TRecord>((*rows)[i], std::move(context)));
            }
        }
    }
    if (!table.GetPrimaryKeyInfo())
        qb::Log::Error("{0}: primaryKeyName '{1}' names no field of its records; its lookups answer nothing", key,
                       table.primaryKeyName);
}

// The key name, then every record in list order.
template <typename TRecord>
Json WriteKeyedTable(const GgDataTable<TRecord>& table) {
    Json json = Json::object();
    json["primaryKeyName"] = table.primaryKeyName;
    field_json::WriteRecordList(json, "records", table.records);
    return json;
}

}  // namespace quorble
