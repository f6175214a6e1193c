// TableImport: a sheet's rows turned into a keyed table in the JSON form the game's table loader reads, and
// the way back (a table written out as the sheet the import reads).
//
//   const ImportableTable* table = FindTable("RankConfig");
//   ImportResult result = ImportSheet(*table, csvText);
//   if (result.table) files::WriteAllAtomic(path, TableFileText(*result.table));
//   else for (auto& line : result.problems) ...            "row 4, column D (point): 'x' is not an integer"
//
// Columns are found as docs/table-import.md says: by the field's name in the header row, or by the column its
// TableFieldAttributes mark. Every cell is parsed with Utilities' Parse family into its field's type; list
// cells are checked element by element, so a bad element anywhere in a list is reported. A row whose cells
// for the table are all empty is skipped. When any cell fails, or a field has no column, or the sheet has no
// rows, the result holds problems and no table. The records come out ordered by the table's key with the
// comparer GgDataTable::SetKeyAndSort uses (stable: rows of one key keep the sheet's order), read and written
// through the record's field table, and the table is read back through the game's own loader before it is
// handed out.
//
// The tables are the five keyed tables; a table whose records hold fields that no cell can fill (nested
// records, lists of records: SkinConfig) is refused with the names of those fields.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UtilitiesParse.h"
#include "data/JsonFields.h"
#include "data/TableFieldAttributes.h"
#include "platform/base/Result.h"

namespace quorble::tableimport {

// One record field as the import sees it.
struct ImportField {
    std::string name;
    ParseType type;
    std::optional<TableFieldAttributes> attributes;
};

// A table made of record objects, and their order in it.
struct OrderedTable {
    Json table;                      // {"primaryKeyName", "records"}, as the table writes itself
    std::vector<std::size_t> order;  // the records' indices into the rows it was made of
};

// A keyed table the import can write.
struct ImportableTable {
    std::string key;             // the catalogue key, also the table's name in messages
    std::string primaryKeyName;  // the key field
    std::vector<ImportField> fields;
    // The table of the record objects: each read through the record's field table, ordered by the key, and
    // written back through it; an error when the rows cannot be compared.
    std::function<qb::Result<OrderedTable>(const std::vector<Json>& rows)> build;
    // Reads the table's JSON form with the game's loader, which logs what it finds wrong (build has already
    // checked the key and written every record as the loader reads it).
    std::function<void(const Json& table)> load;

    // The fields no cell can fill; a table with any is not importable.
    std::vector<std::string> UnsupportedFields() const;
    bool Importable() const { return UnsupportedFields().empty(); }
};

// The five keyed tables, in the order of their catalogue keys.
const std::vector<ImportableTable>& KeyedTables();
// The table of that catalogue key, or null.
const ImportableTable* FindTable(std::string_view key);

struct ImportResult {
    std::optional<Json> table;          // {"primaryKeyName", "records"}; set only when nothing failed
    std::vector<std::string> problems;  // each names its row and column where it has them
    std::vector<std::string> notes;     // columns that fill no field, rows that share a key
};

ImportResult ImportSheet(const ImportableTable& table, std::string_view csv);

// The zero-based column each field is read from in a sheet that WriteSheet wrote: the marked column of a field
// with a non-negative exceptionColumn, else the next column no field has taken, in field order.
std::vector<int> SheetLayout(const ImportableTable& table);
// The table's JSON form (as the content files hold it) as the CSV sheet that ImportSheet reads back into the
// same table: a header row of field names, then a row per record. An error when a record lacks a field or
// holds a value no cell can carry (a text with a double quote, which Split drops).
qb::Result<std::string> WriteSheet(const ImportableTable& table, const Json& tableJson);

// The text of a table file: the key name, then one record per line.
std::string TableFileText(const Json& table);

}  // namespace quorble::tableimport
