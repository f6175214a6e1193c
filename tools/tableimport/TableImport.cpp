// Sheet rows to table records through the records' field tables, and back.
#include "TableImport.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "SheetRows.h"
#include "core/Utilities.h"
#include "data/DailyLoginConfig.h"
#include "data/MapListConfig.h"
#include "data/RankConfig.h"
#include "data/ReflectionWrapper.h"
#include "data/SkinConfig.h"
#include "data/UpgradeCharacterConfig.h"
#include "platform/base/Format.h"

namespace quorble::tableimport {
namespace {

// Turns sheet text into a sorted, checked JSON table and a JSON table back into sheet text, both
// directions driven by one list of fields. ImportSheet matches fields to columns with FindColumns,
// parses cells with ReadCell, and hands the rows to the build function that MakeTable made for the
// record type. WriteSheet goes the other way, placing columns with SheetLayout and printing values
// with CellText. The two must stay in step: a form CellText writes has to be one ReadCell accepts.
// Import problems are gathered as text, and a result holds a table only when there are none.
template <typename TTable, typename TRecord>
ImportableTable MakeTable(std::string key, std::string primaryKeyName) {
    ImportableTable table;
    table.key = key;
    table.primaryKeyName = primaryKeyName;
    for (const RecordMember<TRecord>& field : ReflectionWrapper::GetFields<TRecord>())
        table.fields.push_back(ImportField{std::string(field.name), field.type, field.attributes});
    // Both lambdas capture their strings by value, since they outlive this call inside the table
    // that KeyedTables keeps. TRecord and TTable are known only here; behind the std::function the
    // rest of the code handles every table alike.
    table.build = [key, primaryKeyName](const std::vector<Json>& rows) -> qb::Result<OrderedTable> {
        // Checked before any record is made, so a wrong key name is reported under the table's
        // name and not as a failure of the sort.
        if (!ReflectionWrapper::GetField<TRecord>(primaryKeyName))
            return qb::Error{qb::Format("{0}: the key '{1}' names no field", key, primaryKeyName)};
        std::vector<TRecord> records;
        for (std::size_t i = 0; i < rows.size(); ++i)
            records.push_back(TRecord::FromJson(rows[i], qb::Format("{0} records[{1}]", key, i)));
        OrderedTable built;
        // The sort moves indices and leaves the records in row order, so ImportSheet can still
        // trace each sorted record to its sheet row. Keys 3, 1, 2 start as order 0, 1, 2 and end
        // as 1, 2, 0.
        built.order.resize(rows.size());
        for (std::size_t i = 0; i < built.order.size(); ++i) built.order[i] = i;
        try {
            // Making the comparer and comparing both sit inside the try, so an exception from
            // either becomes an error result instead of leaving build.
            typename GgDataTable<TRecord>::RecordComparer comparer({primaryKeyName});
            std::stable_sort(built.order.begin(), built.order.end(), [&](std::size_t a, std::size_t b) {
                return comparer.Compare(records[a], records[b]) < 0;
            });
        } catch (const std::exception& e) {
            return qb::Error{
                qb::Format("{0}: the rows cannot be ordered by '{1}': {2}", key, primaryKeyName, e.what())};
        }
        TTable ordered;
        ordered.primaryKeyName = primaryKeyName;
        // Copies the records in sorted order. built.order is kept as it is, because the caller
        // needs it after the records themselves are gone.
        for (std::size_t index : built.order) ordered.records.push_back(records[index]);
        built.table = ordered.ToJson();
        return built;
    };
    table.load = [key](const Json& json) { TTable::FromJson(json, key); };
    return table;
}

// An empty text counts as blank too, because all_of over nothing is true. Callers rely on that for
// cells missing from a short row.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return an all-space text would go on to substr with npos as its start, which
    // throws.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: for "  id " first is 2 and last is 3, so two
    // characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

// Every part between commas, empty ones included (as Parse splits arrays).
std::vector<std::string> CommaParts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
        parts.emplace_back(text.substr(start, comma - start));
    // The text after the last comma is a part as well, even when empty: "1,,3" gives "1", "", "3",
    // and "a," gives "a", "". An empty text gives one empty part, not zero, so callers test Blank
    // first when they want an empty list.
    parts.emplace_back(text.substr(start));
    return parts;
}

// Adds `item` to `list`, after `separator` unless the list is empty.
void Append(std::string& list, std::string_view separator, std::string_view item) {
    // An empty list is taken to mean that nothing was added yet, so an empty first item would lose
    // its separator. The array code in CellText places its commas by index for that reason.
    if (!list.empty()) list += separator;
    list += item;
}

// One JSON object member as the content files write it: "name": value.
std::string Member(const std::string& name, const std::string& value) {
    // The name goes through Dump to be quoted and escaped. The value is added as it stands, so it
    // must already be JSON text.
    std::string text = JsonFields::Dump(Json(name));
    text += ": ";
    text += value;
    return text;
}

// Gives an empty string for an enumeration type that lists no members; ReadCell tests for that to
// choose its message.
std::string MemberList(const ParseType& type) {
    std::string list;
    for (const EnumMember& member : type.members) Append(list, ", ", member.name);
    return list;
}

// The JSON value of one cell, or the reasons it does not parse (one per bad element of a list).
struct CellValue {
    // To be used only when errors is empty. A list with a bad element still has a value here,
    // holding whatever the parser returned for that element.
    Json value;
    std::vector<std::string> errors;
};

// Splits a cell at its commas and parses each part as an int or a float. A maxParts of 0 means no
// limit, and a blank cell is an empty list without errors. A bad part does not stop the loop:
// "1,x,3" read as integers reports element 2 and still checks element 3.
CellValue ListOfNumbers(const std::string& cell, ParseKind element, std::size_t maxParts) {
    CellValue out{Json::array(), {}};
    if (Blank(cell)) return out;
    std::vector<std::string> parts = CommaParts(cell);
    if (maxParts != 0 && parts.size() > maxParts)
        out.errors.push_back(
            qb::Format("'{0}' has {1} components, at most {2} are read", cell, parts.size(), maxParts));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Declared inside the loop so that each element starts with a clear flag and one failure
        // is not reported again for the next.
        bool error = false;
        if (element == ParseKind::Int) {
            int value = Utilities::ParseInt(parts[i], error);
            out.value.push_back(value);
        } else {
            float value = Utilities::ParseFloat(parts[i], error);
            out.value.push_back(JsonFields::FloatToJson(value));
        }
        // Positions in the message count from 1, as a person reading the cell would.
        if (error)
            out.errors.push_back(qb::Format("element {0} ('{1}') of '{2}' is not {3}", i + 1, parts[i], cell,
                                            element == ParseKind::Int ? "an integer" : "a number"));
    }
    return out;
}

// Parses one cell by the field's kind and returns either a value or at least one error.
// Surrounding spaces are not trimmed here: text cells keep them, and the other kinds leave them to
// the parser.
CellValue ReadCell(const ImportField& field, const std::string& cell) {
    bool error = false;
    bool listOrText = field.type.kind == ParseKind::Text || field.type.kind == ParseKind::TextArray ||
                      field.type.kind == ParseKind::IntArray || field.type.kind == ParseKind::FloatArray;
    // An empty text or an empty list is a legitimate value, so those kinds pass. For the rest a
    // blank cell is an error, which keeps a forgotten number from silently becoming a default.
    if (!listOrText && Blank(cell)) return {{}, {"the cell is empty"}};
    switch (field.type.kind) {
        case ParseKind::Text: return {cell, {}};
        case ParseKind::Int: {
            int value = Utilities::ParseInt(cell, error);
            if (error) return {{}, {qb::Format("'{0}' is not an integer", cell)}};
            return {value, {}};
        }
        case ParseKind::Float: {
            float value = Utilities::ParseFloat(cell, error);
            if (error) return {{}, {qb::Format("'{0}' is not a number", cell)}};
            return {JsonFields::FloatToJson(value), {}};
        }
        case ParseKind::Bool: {
            bool value = Utilities::ParseBool(cell, error);
            if (error) return {{}, {qb::Format("'{0}' is not true, yes, false or no", cell)}};
            return {value, {}};
        }
        case ParseKind::Enum: {
            ParsedValue value = Utilities::Parse(cell, field.type, error);
            // Parse returns a variant, so the alternative is checked along with the flag; std::get
            // below would throw on another one.
            if (error || !std::holds_alternative<EnumValue>(value)) {
                std::string members = MemberList(field.type);
                return {{},
                        {members.empty() ? qb::Format("'{0}' is not a value of {1}", cell, field.type.name)
                                         : qb::Format("'{0}' is not one of {1}", cell, members)}};
            }
            // The JSON holds the enumeration's number, not its name. CellText turns the number
            // back into the name.
            return {std::get<EnumValue>(value).value, {}};
        }
        case ParseKind::TextArray: {
            Json list = Json::array();
            // The blank test keeps an empty cell an empty list, where CommaParts would give one
            // empty text. Parts keep their spaces, so "a, b" becomes "a" and " b".
            if (!Blank(cell))
                for (const std::string& part : CommaParts(cell)) list.push_back(part);
            return {list, {}};
        }
        case ParseKind::IntArray: return ListOfNumbers(cell, ParseKind::Int, 0);
        case ParseKind::FloatArray: return ListOfNumbers(cell, ParseKind::Float, 0);
        case ParseKind::Vector3:
        case ParseKind::Vector2: {
            // The size serves as the limit for ListOfNumbers, so a fourth component in a Vector3
            // cell is an error and is not dropped.
            std::size_t size = field.type.kind == ParseKind::Vector3 ? 3 : 2;
            CellValue parts = ListOfNumbers(cell, ParseKind::Float, size);
            if (!parts.errors.empty()) return parts;
            Json vector = Json::object();
            const char* names[] = {"x", "y", "z"};
            // Components left off the end become 0: "1,2" in a Vector3 cell gives x 1, y 2, z 0.
            for (std::size_t i = 0; i < size; ++i)
                vector[names[i]] = i < parts.value.size() ? parts.value[i] : Json(0.0);
            return {vector, {}};
        }
        case ParseKind::Other: break;
    }
    return {{}, {qb::Format("a {0} cannot be read from a cell", field.type.name)}};
}

// The column each field is read from in a sheet with this header row, or the problems finding them.
std::vector<int> FindColumns(const ImportableTable& table, const std::vector<SheetRow>& rows,
                             std::vector<std::string>& problems) {
    // Needs at least one row; ImportSheet returns earlier when there is none. The result runs
    // parallel to table.fields, with one entry per field whether or not its column was found.
    const std::vector<std::string>& header = rows.front().cells;
    // A fixed column is measured against the widest row and not the header alone, since its
    // heading may be blank or missing while the rows below have the cell.
    std::size_t widest = 0;
    for (const SheetRow& row : rows) widest = std::max(widest, row.cells.size());
    std::vector<int> columns;
    for (const ImportField& field : table.fields) {
        // Stays -1 when no single heading matches. Each such case also adds a problem, and the
        // caller stops on problems before using the columns as indices.
        int column = -1;
        if (field.attributes && field.attributes->exceptionColumn() >= 0) {
            column = field.attributes->exceptionColumn();
            if (static_cast<std::size_t>(column) >= widest)
                problems.push_back(qb::Format("the sheet has no column {0}, which '{1}' is read from",
                                              ColumnName(column), field.name));
        } else {
            // A name in the attributes replaces the field's own name as the heading. WriteSheet
            // picks its headings by the same rule, so both must change together.
            std::string wanted = field.attributes && !field.attributes->name().empty()
                                     ? std::string(field.attributes->name())
                                     : field.name;
            std::vector<int> found;
            // The search goes on after the first match so that a doubled heading is reported
            // instead of one column being picked by position. Only the heading is trimmed, and
            // case matters.
            for (std::size_t i = 0; i < header.size(); ++i)
                if (Trimmed(header[i]) == wanted) found.push_back(static_cast<int>(i));
            if (found.empty()) {
                problems.push_back(qb::Format("the sheet has no column headed '{0}'", wanted));
            } else if (found.size() > 1) {
                problems.push_back(qb::Format("columns {0} and {1} are both headed '{2}'", ColumnName(found[0]),
                                              ColumnName(found[1]), wanted));
            } else {
                column = found.front();
            }
        }
        columns.push_back(column);
    }
    return columns;
}

// to_chars without a precision writes the fewest digits that give the same float back, whatever
// the locale, so 0.1f is written as 0.1. It adds no terminating zero, which is why the string is
// built from the end pointer.
std::string ShortestText(float value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The cell text of one JSON member, as ReadCell reads it back.
qb::Result<std::string> CellText(const ImportField& field, const Json& value) {
    auto wrong = [&](std::string_view what) {
        return qb::Error{qb::Format("'{0}' holds {1}, not {2}", field.name, JsonFields::Dump(value), what)};
    };
    // Shared by single numbers, list elements and vector components. An empty optional means that
    // the value has the wrong type or does not fit, and the caller words the error. Integers are
    // held to the range of int, the type ReadCell parses into.
    auto number = [&](const Json& v, ParseKind kind) -> std::optional<std::string> {
        if (kind == ParseKind::Int) {
            std::int64_t i = 0;
            if (!JsonFields::ToInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
                return std::nullopt;
            return std::to_string(i);
        }
        float f = 0;
        if (!JsonFields::ToFloat(v, f)) return std::nullopt;
        return ShortestText(f);
    };
    switch (field.type.kind) {
        case ParseKind::Text: {
            if (!value.is_string()) return wrong("a text");
            std::string text = value.get<std::string>();
            // CsvCell wraps a text in quotes without escaping any inside it, so a text that has
            // one must be stopped here.
            if (text.find('"') != std::string::npos)
                return qb::Error{qb::Format("'{0}' holds a double quote, which a sheet cell cannot carry", field.name)};
            return text;
        }
        case ParseKind::Int:
        case ParseKind::Float: {
            auto text = number(value, field.type.kind);
            if (!text) return wrong(field.type.kind == ParseKind::Int ? "an integer" : "a number");
            return *text;
        }
        case ParseKind::Bool:
            if (!value.is_boolean()) return wrong("true or false");
            return std::string(value.get<bool>() ? "true" : "false");
        case ParseKind::Enum: {
            std::int64_t raw = 0;
            if (!JsonFields::ToInt(value, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max(), raw))
                return wrong("an enumeration value");
            // When two members share a value, the first one listed gives the name.
            for (const EnumMember& member : field.type.members)
                if (member.value == raw) return std::string(member.name);
            if (!field.type.members.empty()) return wrong(qb::Format("one of {0}", MemberList(field.type)));
            // With no members listed there is no name to write, so the number itself becomes the
            // cell text.
            return std::to_string(raw);
        }
        case ParseKind::TextArray:
        case ParseKind::IntArray:
        case ParseKind::FloatArray: {
            if (!value.is_array()) return wrong("a list");
            // An empty list leaves this empty, which ReadCell turns back into an empty list.
            std::string text;
            for (std::size_t i = 0; i < value.size(); ++i) {
                std::string element;
                if (field.type.kind == ParseKind::TextArray) {
                    if (!value[i].is_string()) return wrong("a list of texts");
                    element = value[i].get<std::string>();
                    // A comma would split the element, and an empty single element reads as an empty list.
                    if (element.find_first_of(",\"") != std::string::npos || (value.size() == 1 && element.empty()))
                        return qb::Error{qb::Format("'{0}' holds an element a sheet cell cannot carry", field.name)};
                } else {
                    auto n =
                        number(value[i], field.type.kind == ParseKind::IntArray ? ParseKind::Int : ParseKind::Float);
                    if (!n) return wrong("a list of numbers");
                    element = *n;
                }
                // Goes by index, not by whether text is empty, because an empty first element
                // still needs its comma: "" and "a" must come out as ",a".
                if (i > 0) text += ',';
                text += element;
            }
            return text;
        }
        case ParseKind::Vector3:
        case ParseKind::Vector2: {
            if (!value.is_object()) return wrong("a vector");
            std::string text;
            const char* names[] = {"x", "y", "z"};
            std::size_t size = field.type.kind == ParseKind::Vector3 ? 3 : 2;
            for (std::size_t i = 0; i < size; ++i) {
                auto member = value.find(names[i]);
                // A missing component is written as 0, matching how ReadCell fills one in: an
                // object with x 1 and z 2 gives "1,0,2". A component that is present but not a
                // number is an error.
                auto n = member == value.end() ? std::optional<std::string>("0") : number(*member, ParseKind::Float);
                if (!n) return wrong("a vector");
                if (i > 0) text += ',';
                text += *n;
            }
            return text;
        }
        case ParseKind::Other: break;
    }
    return qb::Error{qb::Format("'{0}' is a {1}, which a sheet cell cannot carry", field.name, field.type.name)};
}

// A cell as CSV: quoted when it holds a comma or a line break.
std::string CsvCell(const std::string& text) {
    // Lists and vectors come through here as one text, so 1,2,3 is quoted and stays a single cell.
    if (text.find_first_of(",\r\n") == std::string::npos) return text;
    return "\"" + text + "\"";
}

}  // namespace

std::vector<std::string> ImportableTable::UnsupportedFields() const {
    std::vector<std::string> names;
    for (const ImportField& field : fields)
        if (field.type.kind == ParseKind::Other) names.push_back(field.name);
    return names;
}

const std::vector<ImportableTable>& KeyedTables() {
    // Built on the first call and kept unchanged until the program ends, so the pointers FindTable
    // returns into it stay valid.
    static const std::vector<ImportableTable> tables = {
        MakeTable<MapListConfig, MapData>("MapListConfig", "id"),
        MakeTable<SkinConfig, SkinData>("SkinConfig", "id"),
        MakeTable<RankConfig, RankData>("RankConfig", "rank"),
        MakeTable<UpgradeCharacterConfig, UpgradeCharacterData>("UpgradeCharacterConfig", "level"),
        MakeTable<DailyLoginConfig, DailyRewardData>("DailyLoginConfig", "day"),
    };
    return tables;
}

const ImportableTable* FindTable(std::string_view key) {
    for (const ImportableTable& table : KeyedTables())
        if (table.key == key) return &table;
    return nullptr;
}

ImportResult ImportSheet(const ImportableTable& table, std::string_view csv) {
    ImportResult result;
    // Settled from the field types alone, before the sheet is read, since no cell content could
    // make such a table importable.
    if (std::vector<std::string> unsupported = table.UnsupportedFields(); !unsupported.empty()) {
        std::string names;
        for (const std::string& name : unsupported) Append(names, ", ", name);
        result.problems.push_back(qb::Format(
            "{0} cannot be imported: its fields {1} hold records, which a sheet cell cannot", table.key, names));
        return result;
    }
    // Blank rows are dropped from the end only. A blank first row followed by data would stay and
    // be taken as the header. A sheet of nothing but blanks ends up with no rows and is reported
    // as empty.
    std::vector<SheetRow> rows = ReadSheetRows(csv);
    while (!rows.empty() && std::all_of(rows.back().cells.begin(), rows.back().cells.end(), Blank)) rows.pop_back();
    if (rows.empty()) {
        result.problems.push_back("the sheet is empty");
        return result;
    }
    std::vector<int> columns = FindColumns(table, rows, result.problems);
    // Stops before any cell is read, because columns may hold -1 for fields that were not found.
    if (!result.problems.empty()) return result;

    const std::vector<std::string>& header = rows.front().cells;
    // A column counts as used when a field reads it, by heading or by fixed position. Unused ones
    // are only noted, so a sheet may carry remarks beside the data.
    for (std::size_t i = 0; i < header.size(); ++i)
        if (!Blank(header[i]) && std::find(columns.begin(), columns.end(), static_cast<int>(i)) == columns.end())
            result.notes.push_back(qb::Format("column {0} '{1}' fills no field of {2}; left out",
                                              ColumnName(static_cast<int>(i)), Trimmed(header[i]), table.key));

    std::vector<Json> records;
    std::vector<int> recordRows;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const SheetRow& row = rows[r];
        // Rows can be shorter than the header; a cell past the end reads as empty and is then
        // judged by ReadCell like any other blank.
        auto cellAt = [&](int column) {
            return static_cast<std::size_t>(column) < row.cells.size() ? row.cells[static_cast<std::size_t>(column)]
                                                                       : std::string();
        };
        // Looks only at the columns that fields read, so a row with nothing but a remark in an
        // unused column is skipped too.
        if (std::all_of(columns.begin(), columns.end(), [&](int column) { return Blank(cellAt(column)); })) continue;
        Json record = Json::object();
        for (std::size_t f = 0; f < table.fields.size(); ++f) {
            const ImportField& field = table.fields[f];
            CellValue cell = ReadCell(field, cellAt(columns[f]));
            // Errors pile up over all fields and rows, so one run lists every bad cell. The row
            // number comes from the SheetRow and not from r, as skipped rows would make a count of
            // records misleading.
            for (const std::string& error : cell.errors)
                result.problems.push_back(qb::Format("row {0}, column {1} ({2}): {3}", row.number,
                                                     ColumnName(columns[f]), field.name, error));
            record[field.name] = std::move(cell.value);
        }
        // records and recordRows grow together: the index of a record in one is the index of its
        // sheet row in the other.
        records.push_back(std::move(record));
        recordRows.push_back(row.number);
    }
    // Records with failed cells were stored above as well; this return keeps them from reaching
    // build.
    if (!result.problems.empty()) return result;
    if (records.empty()) {
        result.problems.push_back("the sheet has no rows below its header");
        return result;
    }

    auto built = table.build(records);
    if (!built) {
        result.problems.push_back(built.ErrorMessage());
        return result;
    }
    const std::vector<std::size_t>& order = built.Value().order;
    // Sorting puts equal keys side by side, so comparing neighbours is enough. With keys 7, 1, 7
    // in rows 2, 3, 4 the order is 1, 0, 2; records 0 and 2 match, and the note names rows 2 and
    // 4. A shared key is a note and does not stop the import.
    for (std::size_t i = 1; i < order.size(); ++i) {
        std::size_t previous = order[i - 1];
        std::size_t index = order[i];
        if (records[previous][table.primaryKeyName] == records[index][table.primaryKeyName])
            result.notes.push_back(qb::Format("rows {0} and {1} share the key {2}; lookups find row {0}",
                                              recordRows[previous], recordRows[index],
                                              JsonFields::Dump(records[index][table.primaryKeyName])));
    }
    // Moves only the table out of built, after the last use of order, which refers into the same
    // object.
    Json tableJson = std::move(built.Value().table);

    // Returns nothing, so it cannot turn the import down.
    table.load(tableJson);
    result.table = std::move(tableJson);
    return result;
}

std::vector<int> SheetLayout(const ImportableTable& table) {
    std::vector<int> columns(table.fields.size(), -1);
    std::vector<int> taken;
    // Marked fields claim their columns in a first pass, so that an unmarked field earlier in the
    // list cannot take one. With fields a, b and c and b marked 0, b gets 0, a gets 1 and c gets
    // 2.
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        const ImportField& field = table.fields[f];
        if (field.attributes && field.attributes->exceptionColumn() >= 0) {
            columns[f] = field.attributes->exceptionColumn();
            taken.push_back(columns[f]);
        }
    }
    // Only moves forward: every column below it is already taken, so there is no need to search
    // from 0 again.
    int next = 0;
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        if (columns[f] >= 0) continue;
        while (std::find(taken.begin(), taken.end(), next) != taken.end()) ++next;
        columns[f] = next;
        taken.push_back(next);
    }
    return columns;
}

qb::Result<std::string> WriteSheet(const ImportableTable& table, const Json& tableJson) {
    const Json* records = tableJson.is_object() && tableJson.contains("records") ? &tableJson["records"] : nullptr;
    if (!records || !records->is_array())
        return qb::Error{qb::Format("{0}: the table has no list of records", table.key)};
    std::vector<int> columns = SheetLayout(table);
    // Reaches to the highest column used, which may be more than the number of fields. Columns in
    // between that no field owns are written empty, heading included.
    int width = columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end()) + 1;

    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (int c = 0; c < width; ++c) {
            if (c > 0) text += ',';
            text += CsvCell(cells[static_cast<std::size_t>(c)]);
        }
        return text + "\n";
    };
    std::vector<std::string> header(static_cast<std::size_t>(width));
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        const ImportField& field = table.fields[f];
        bool named = field.attributes && !field.attributes->name().empty();
        header[static_cast<std::size_t>(columns[f])] = named ? std::string(field.attributes->name()) : field.name;
    }
    std::string sheet = line(header);
    // The first record that cannot be written ends the whole call with an error, unlike
    // ImportSheet, which gathers its problems.
    for (std::size_t r = 0; r < records->size(); ++r) {
        const Json& record = (*records)[r];
        std::vector<std::string> cells(static_cast<std::size_t>(width));
        for (std::size_t f = 0; f < table.fields.size(); ++f) {
            const ImportField& field = table.fields[f];
            // A record that is not an object is treated as lacking the member, so it gives the
            // same error as a missing field.
            auto member = record.is_object() ? record.find(field.name) : record.end();
            if (member == record.end())
                return qb::Error{qb::Format("{0} records[{1}]: no member '{2}'", table.key, r, field.name)};
            auto text = CellText(field, *member);
            if (!text) return qb::Error{qb::Format("{0} records[{1}]: {2}", table.key, r, text.ErrorMessage())};
            cells[static_cast<std::size_t>(columns[f])] = std::move(text.Value());
        }
        sheet += line(cells);
    }
    return sheet;
}

std::string TableFileText(const Json& table) {
    // Spaces out one level only; anything nested deeper is written by JsonFields::Dump as it is.
    auto dump = [](const Json& value) {
        // Members and elements spaced as the hand-written content files are.
        if (value.is_array()) {
            std::string elements;
            for (std::size_t i = 0; i < value.size(); ++i) Append(elements, ", ", JsonFields::Dump(value[i]));
            return "[" + elements + "]";
        }
        if (value.is_object()) {
            std::string members;
            for (const auto& [name, member] : value.items())
                Append(members, ", ", Member(name, JsonFields::Dump(member)));
            return "{" + members + "}";
        }
        return JsonFields::Dump(value);
    };
    std::string text = "{\n";
    text += "  \"primaryKeyName\": " + JsonFields::Dump(table.value("primaryKeyName", Json(""))) + ",\n";
    text += "  \"records\": [\n";
    // The table must be an object with a records array, as the one from ImportSheet is; there is
    // no check here.
    const Json& records = table["records"];
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string row;
        for (const auto& [name, member] : records[i].items()) Append(row, ", ", Member(name, dump(member)));
        text += "    {";
        text += row;
        // JSON allows no comma after the last element, so only the rows before it get one.
        text += i + 1 < records.size() ? "},\n" : "}\n";
    }
    text += "  ]\n}\n";
    return text;
}

}  // namespace quorble::tableimport
