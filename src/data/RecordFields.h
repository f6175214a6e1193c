// RecordFields: a record's field table, the one list of its fields. Each entry names a field as its JSON
// member and carries all its users need: the keyed tables' accessor (its FieldValue), the table import's cell
// type and column marker, and how the field is read from and written to the record's JSON form.
//
//   std::span<const RecordMember<RankData>> RankData::Fields() {
//       static const RecordMember<RankData> fields[] = {
//           QUORBLE_RECORD_FIELD(RankData, rank).InRange(FirstRank, LastRank),
//           QUORBLE_RECORD_FIELD(RankData, rankName), ...};
//       return fields;
//   }
//   ReadFields(jsonFields, record)   every field's member, in table order; WriteFields(record, object) the same
//                                    way back (ReadRecord / WriteRecord in data/RecordJson.h wrap them)
//
// The JSON form of a field, by its type (a missing member always keeps the field as it was):
//   int, 64-bit int, float, bool, text, list of ints or texts, Vector2, Color
//                     JsonFields' readers (a member of the wrong kind is refused and keeps the field);
//                     InRange(lo, hi) narrows the ints accepted
//   enumeration       its integer value, within InRange(lo, hi) (else any int)
//   record            a type with its own Fields(): an object, read into a new record whenever the member is
//                     there; its lines name "{context}.{name}"
//   list of records   an array of objects, each read into a new record ("{context}.{name}[i]"); an element that
//                     is not an object is dropped, with JsonFields' own line, or, as the entry says:
//                     DroppingRows()      "{context}.{name}[i]: not an object; row dropped"
//   anything else     (dictionaries kept as lists of entries) no form of its own: CustomForm(read, write)
//                     gives the entry its reader and writer
// Marked(attributes) gives the field the table import's column marker (QUORBLE_RECORD_FIELD_MARKED).
// Entries without a JSON form (hand-made accessors, operations) are skipped by both walks.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/UtilitiesParse.h"
#include "data/FieldValue.h"
#include "data/TableFieldAttributes.h"
#include "platform/base/Math.h"

namespace quorble {

using Json = nlohmann::ordered_json;
class JsonFields;

// What a list of records does with an element that is not an object (it is always dropped).
enum class ListElements {
    Skipped,      // JsonFields' own line
    RowsDropped,  // "{context}.{name}[i]: not an object; row dropped"
    Refused,      // refused on the containing object as member "{name}[i]"
};

// One named field or argument-free operation of a record type.
template <typename TRecord>
struct RecordMember {
    std::string_view name;
    FieldValue (*read)(const TRecord&) = nullptr;
    ParseType type;                                  // how a sheet cell fills the field (Other for operations)
    std::optional<TableFieldAttributes> attributes;  // the field's import marker, if it carries one
    // The JSON form; null for entries that have none.
    void (*readJson)(const RecordMember&, JsonFields&, TRecord&) = nullptr;
    void (*writeJson)(const RecordMember&, const TRecord&, Json&) = nullptr;
    std::int64_t minValue = INT_MIN;  // ints and enumerations: the values accepted
    std::int64_t maxValue = INT_MAX;
    ListElements badElements = ListElements::Skipped;

    RecordMember Marked(TableFieldAttributes marker) const {
        RecordMember entry = *this;
        entry.attributes = marker;
        return entry;
    }
    template <typename V>
    RecordMember InRange(V lowest, V highest) const {
        RecordMember entry = *this;
        entry.minValue = static_cast<std::int64_t>(lowest);
        entry.maxValue = static_cast<std::int64_t>(highest);
        return entry;
    }
    RecordMember DroppingRows() const {
        RecordMember entry = *this;
        entry.badElements = ListElements::RowsDropped;
        return entry;
    }
    RecordMember CustomForm(void (*reader)(const RecordMember&, JsonFields&, TRecord&),
                            void (*writer)(const RecordMember&, const TRecord&, Json&)) const {
        RecordMember entry = *this;
        entry.readJson = reader;
        entry.writeJson = writer;
        return entry;
    }
};

// Every field's member, read in table order.
template <typename TRecord>
void ReadFields(JsonFields& fields, TRecord& record) {
    for (const RecordMember<TRecord>& field : TRecord::Fields())
        if (field.readJson) field.readJson(field, fields, record);
}

// Every field as a member of `object`, in table order.
template <typename TRecord>
void WriteFields(const TRecord& record, Json& object) {
    for (const RecordMember<TRecord>& field : TRecord::Fields())
        if (field.writeJson) field.writeJson(field, record, object);
}

// The building blocks of the JSON forms, defined over JsonFields in RecordFields.cpp.
namespace field_json {

void Read(JsonFields& fields, std::string_view name, int& value, std::int64_t minValue, std::int64_t maxValue);
void Read(JsonFields& fields, std::string_view name, std::int64_t& value);
void Read(JsonFields& fields, std::string_view name, float& value);
void Read(JsonFields& fields, std::string_view name, bool& value);
void Read(JsonFields& fields, std::string_view name, std::string& value);
void Read(JsonFields& fields, std::string_view name, std::vector<int>& value);
void Read(JsonFields& fields, std::string_view name, std::vector<std::string>& value);
void Read(JsonFields& fields, std::string_view name, qb::Vector2& value);
void Read(JsonFields& fields, std::string_view name, qb::Color& value);

void Write(Json& object, std::string_view name, int value);
void Write(Json& object, std::string_view name, std::int64_t value);
void Write(Json& object, std::string_view name, float value);
void Write(Json& object, std::string_view name, bool value);
void Write(Json& object, std::string_view name, const std::string& value);
void Write(Json& object, std::string_view name, const std::vector<int>& value);
void Write(Json& object, std::string_view name, const std::vector<std::string>& value);
void Write(Json& object, std::string_view name, const qb::Vector2& value);
void Write(Json& object, std::string_view name, const qb::Color& value);

// The member as an object, read by `readInto` into `record`; false when the member is missing.
bool ReadObject(JsonFields& fields, std::string_view name, void* record, void (*readInto)(JsonFields&, void*));
// The member as a list of objects, each passed to `readElement` with `list`; false when the member is missing
// or not a list (refused).
bool ReadObjectList(JsonFields& fields, std::string_view name, ListElements badElements, void* list,
                    void (*readElement)(JsonFields&, void*));
// An object member filled by `writeInto`.
void WriteObject(Json& object, std::string_view name, const void* record, void (*writeInto)(const void*, Json&));
// A list member of `count` objects, element i filled by `writeElement(list, i, element)`.
void WriteObjectList(Json& object, std::string_view name, std::size_t count, const void* list,
                     void (*writeElement)(const void*, std::size_t, Json&));

template <typename T>
concept HasFields = requires {
    T::Fields();
};

template <typename T>
concept Scalar = std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<int>> ||
    std::is_same_v<T, std::vector<std::string>> || std::is_same_v<T, qb::Vector2> || std::is_same_v<T, qb::Color>;

template <typename T>
struct ListOf {
    using type = void;
};
template <typename T>
struct ListOf<std::vector<T>> {
    using type = T;
};

// A record member: the record read anew from the member's object whenever the member is there.
template <HasFields TRecord>
void ReadRecord(JsonFields& fields, std::string_view name, TRecord& record) {
    TRecord read;
    auto into = [](JsonFields& inner, void* target) { ReadFields(inner, *static_cast<TRecord*>(target)); };
    if (ReadObject(fields, name, &read, into)) record = std::move(read);
}

template <HasFields TRecord>
void WriteRecord(Json& object, std::string_view name, const TRecord& record) {
    auto into = [](const void* source, Json& inner) { WriteFields(*static_cast<const TRecord*>(source), inner); };
    WriteObject(object, name, &record, into);
}

// A list of records: replaced by the records read whenever the member is a list.
template <HasFields TRecord>
void ReadRecordList(JsonFields& fields, std::string_view name, ListElements badElements, std::vector<TRecord>& list) {
    std::vector<TRecord> read;
    auto element = [](JsonFields& inner, void* target) {
        auto& records = *static_cast<std::vector<TRecord>*>(target);
        ReadFields(inner, records.emplace_back());
    };
    if (ReadObjectList(fields, name, badElements, &read, element)) list = std::move(read);
}

template <HasFields TRecord>
void WriteRecordList(Json& object, std::string_view name, const std::vector<TRecord>& list) {
    auto element = [](const void* source, std::size_t i, Json& inner) {
        WriteFields((*static_cast<const std::vector<TRecord>*>(source))[i], inner);
    };
    WriteObjectList(object, name, list.size(), &list, element);
}

template <typename R, typename F>
R RecordOf(F R::*);
template <typename R, typename F>
F FieldOf(F R::*);

}  // namespace field_json

// The entry of the field `Member` (a pointer to a data member), named `name`, with the JSON form of its type.
template <auto Member>
auto RecordField(std::string_view name) {
    using R = decltype(field_json::RecordOf(Member));
    using F = decltype(field_json::FieldOf(Member));
    using Entry = RecordMember<R>;
    Entry entry;
    entry.name = name;
    entry.read = [](const R& record) { return ToFieldValue(record.*Member); };
    entry.type = ParseTypeOf<F>();
    if constexpr (std::is_same_v<F, int>) {
        entry.readJson = [](const Entry& e, JsonFields& f, R& r) {
            field_json::Read(f, e.name, r.*Member, e.minValue, e.maxValue);
        };
        entry.writeJson = [](const Entry& e, const R& r, Json& o) { field_json::Write(o, e.name, r.*Member); };
    } else if constexpr (std::is_enum_v<F>) {
        entry.readJson = [](const Entry& e, JsonFields& f, R& r) {
            int raw = static_cast<int>(r.*Member);
            field_json::Read(f, e.name, raw, e.minValue, e.maxValue);
            r.*Member = static_cast<F>(raw);
        };
        entry.writeJson = [](const Entry& e, const R& r, Json& o) {
            field_json::Write(o, e.name, static_cast<int>(r.*Member));
        };
    } else if constexpr (field_json::Scalar<F>) {
        entry.readJson = [](const Entry& e, JsonFields& f, R& r) { field_json::Read(f, e.name, r.*Member); };
        entry.writeJson = [](const Entry& e, const R& r, Json& o) { field_json::Write(o, e.name, r.*Member); };
    } else if constexpr (field_json::HasFields<F>) {
        entry.readJson = [](const Entry& e, JsonFields& f, R& r) { field_json::ReadRecord(f, e.name, r.*Member); };
        entry.writeJson = [](const Entry& e, const R& r, Json& o) { field_json::WriteRecord(o, e.name, r.*Member); };
    } else if constexpr (field_json::HasFields<typename field_json::ListOf<F>::type>) {
        entry.readJson = [](const Entry& e, JsonFields& f, R& r) {
            field_json::ReadRecordList(f, e.name, e.badElements, r.*Member);
        };
        entry.writeJson = [](const Entry& e, const R& r, Json& o) {
            field_json::WriteRecordList(o, e.name, r.*Member);
        };
    }
    return entry;
}

// The entry of a record's field, named as declared.
#define QUORBLE_RECORD_FIELD(Record, field) ::quorble::RecordField<&Record::field>(#field)
// The same for a field that carries TableFieldAttributes.
#define QUORBLE_RECORD_FIELD_MARKED(Record, field, attributes) QUORBLE_RECORD_FIELD(Record, field).Marked(attributes)

}  // namespace quorble
