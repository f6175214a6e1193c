// The JSON building blocks of the records' field tables.
#include "data/RecordFields.h"

#include "data/JsonFields.h"
#include "platform/log/Log.h"

namespace quorble::field_json {
namespace {

// Moves single fields between records and JSON, as the building blocks that the field-table
// templates call. Plain values pass straight to the JSON reader or become a member directly.
// Nested records and lists go through untyped pointers and callbacks, so the walking code exists
// once while the typed templates cast back. The boolean results tell those templates whether to
// replace the old value.
Json& MemberOf(Json& object, std::string_view name) { return object[std::string(name)]; }

}  // namespace

// The limits are held as 64-bit numbers but narrowed here, so a range given to an int or
// enumeration field must itself fit in int.
void Read(JsonFields& fields, std::string_view name, int& value, std::int64_t minValue, std::int64_t maxValue) {
    fields.ReadInRange(name, value, static_cast<int>(minValue), static_cast<int>(maxValue));
}
void Read(JsonFields& fields, std::string_view name, std::int64_t& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, float& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, bool& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, std::string& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, std::vector<int>& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, std::vector<std::string>& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, qb::Vector2& value) { fields.Read(name, value); }
void Read(JsonFields& fields, std::string_view name, qb::Color& value) { fields.Read(name, value); }

void Write(Json& object, std::string_view name, int value) { MemberOf(object, name) = value; }
void Write(Json& object, std::string_view name, std::int64_t value) { MemberOf(object, name) = value; }
// Stored directly, a float would widen to double and 0.1f would be written as 0.10000000149011612.
void Write(Json& object, std::string_view name, float value) {
    MemberOf(object, name) = JsonFields::FloatToJson(value);
}
void Write(Json& object, std::string_view name, bool value) { MemberOf(object, name) = value; }
void Write(Json& object, std::string_view name, const std::string& value) { MemberOf(object, name) = value; }
void Write(Json& object, std::string_view name, const std::vector<int>& value) { MemberOf(object, name) = value; }
void Write(Json& object, std::string_view name, const std::vector<std::string>& value) {
    MemberOf(object, name) = value;
}
void Write(Json& object, std::string_view name, const qb::Vector2& value) {
    MemberOf(object, name) = JsonFields::Vector2ToJson(value);
}
void Write(Json& object, std::string_view name, const qb::Color& value) {
    MemberOf(object, name) = JsonFields::ColorToJson(value);
}

bool ReadObject(JsonFields& fields, std::string_view name, void* record, void (*readInto)(JsonFields&, void*)) {
    const Json* member = fields.Member(name);
    // False makes the calling template discard its new record and keep the field's old value.
    if (!member) return false;
    // A member that is not an object logs that and leaves a new record.
    JsonFields inner(*member, qb::Format("{0}.{1}", fields.Context(), name));
    // `inner` keeps its own problem count, so members refused inside the nested object do not add
    // to the count of `fields`.
    readInto(inner, record);
    return true;
}

bool ReadObjectList(JsonFields& fields, std::string_view name, ListElements badElements, void* list,
                    void (*readElement)(JsonFields&, void*)) {
    const Json* member = fields.Member(name);
    if (!member) return false;
    if (!member->is_array()) {
        fields.Refuse(name, "is not a list");
        return false;
    }
    // An empty array skips the loop and still returns true, so the caller's list is replaced by an
    // empty one. A JSON null was already refused above and keeps the old list.
    for (std::size_t i = 0; i < member->size(); ++i) {
        const Json& value = (*member)[i];
        // Built before the checks because both the warning and the element's reader use it:
        // context A, name b and index 2 give A.b[2].
        std::string context = qb::Format("{0}.{1}[{2}]", fields.Context(), name, i);
        if (!value.is_object() && badElements == ListElements::RowsDropped) {
            qb::Log::Warning("{0}: not an object; row dropped", context);
            continue;
        }
        // Unlike the dropped-row warning above, this also raises the problem count of the
        // containing object.
        if (!value.is_object() && badElements == ListElements::Refused) {
            fields.Refuse(qb::Format("{0}[{1}]", name, i), "is not an object; dropped");
            continue;
        }
        JsonFields element(value, std::move(context));
        if (!element.IsObject()) continue;  // logged by JsonFields
        // Reached for objects only, so the callback can append without leaving blank entries, and
        // later elements close the gap.
        readElement(element, list);
    }
    return true;
}

void WriteObject(Json& object, std::string_view name, const void* record, void (*writeInto)(const void*, Json&)) {
    // Starting from an explicit object makes a record that writes no fields appear as {} rather
    // than null.
    Json inner = Json::object();
    writeInto(record, inner);
    MemberOf(object, name) = std::move(inner);
}

void WriteObjectList(Json& object, std::string_view name, std::size_t count, const void* list,
                     void (*writeElement)(const void*, std::size_t, Json&)) {
    // Likewise a count of zero writes [], which reads back as an empty list, where null would be
    // refused as not a list.
    Json elements = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        Json element = Json::object();
        writeElement(list, i, element);
        elements.push_back(std::move(element));
    }
    MemberOf(object, name) = std::move(elements);
}

}  // namespace quorble::field_json
