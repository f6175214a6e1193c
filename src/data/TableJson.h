// Reading the JSON form of a keyed table: {"primaryKeyName": "id", "records": [{...}, ...]}, plus whatever
// members the derived table adds (read by the table itself).
#pragma once

#include <string>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/JsonFields.h"
#include "platform/log/Log.h"

namespace quorble {

// Fills `table` from `json`, naming `key` in every line it logs. `readRecord(json, context)` reads one row;
// rows that are not objects are dropped. A key name that resolves to no field is an error line.
template <typename TRecord, typename ReadRecord>
void ReadKeyedTable(const Json& json, std::string_view key, GgDataTable<TRecord>& table, ReadRecord readRecord) {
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
                table.records.push_back(readRecord((*rows)[i], context));
            }
        }
    }
    if (!table.GetPrimaryKeyInfo())
        qb::Log::Error("{0}: primaryKeyName '{1}' names no field of its records; its lookups answer nothing", key,
                       table.primaryKeyName);
}

}  // namespace quorble
