// JsonFields: tolerant reading of one JSON object's members into record fields, and the writers that keep
// floats exact, shared by the configuration tables and the progress record.
//
//   JsonFields fields(json, "SkinConfig records[3]");
//   fields.Read("id", skin.id);            a missing member keeps the field as it was
//   fields.Read("name", skin.name);        a member of the wrong kind keeps it too, and logs a warning
//                                          "{context}: member '{name}' ..." naming where it was found
//
// Integers accept JSON integers and integral floats within the field's range; floats accept any finite
// number; texts only strings; bools only true/false; lists only arrays (a bad element drops that element,
// logged). `Problems()` counts the members that were refused. Everything here runs on one call's data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Format.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace quorble {

using Json = nlohmann::ordered_json;

class JsonFields {
public:
    // `object` must outlive this reader; a value that is not an object refuses every read (one warning).
    JsonFields(const Json& object, std::string context);

    bool IsObject() const { return object_ != nullptr; }
    // The member, or null when absent (or when the value is not an object).
    const Json* Member(std::string_view name) const;
    const std::string& Context() const { return context_; }

    void Read(std::string_view name, int& field);
    void Read(std::string_view name, std::int64_t& field);
    void Read(std::string_view name, float& field);
    void Read(std::string_view name, bool& field);
    void Read(std::string_view name, std::string& field);
    void Read(std::string_view name, std::vector<int>& field);
    void Read(std::string_view name, std::vector<std::string>& field);
    // An object {"x": .., "y": ..}; missing components keep their values.
    void Read(std::string_view name, qb::Vector2& field);
    // An object {"r": .., "g": .., "b": .., "a": ..}.
    void Read(std::string_view name, qb::Color& field);
    // An integer in [minValue, maxValue]; anything else keeps the field. True when the field was read.
    bool ReadInRange(std::string_view name, int& field, int minValue, int maxValue);
    template <typename E>
    void ReadEnum(std::string_view name, E& field, int minValue, int maxValue) {
        int raw = static_cast<int>(field);
        if (ReadInRange(name, raw, minValue, maxValue)) field = static_cast<E>(raw);
    }

    // Logs one refused member and counts it.
    void Refuse(std::string_view name, std::string_view why);
    int Problems() const { return problems_; }

    // --- Conversions shared with the readers of nested values ---
    // An integer value within [minValue, maxValue] (integral floats accepted).
    static bool ToInt(const Json& value, std::int64_t minValue, std::int64_t maxValue, std::int64_t& out);
    static bool ToFloat(const Json& value, float& out);

    // --- Writing ---
    // The float as the JSON number whose shortest text reads back to the same float.
    static Json FloatToJson(float value);
    static Json Vector2ToJson(const qb::Vector2& value);
    static Json ColorToJson(const qb::Color& value);
    // Compact text (no white space); invalid UTF-8 in texts is replaced rather than failing.
    static std::string Dump(const Json& value);
    // Parses without throwing; the error names the position.
    static qb::Result<Json> Parse(std::string_view text);

private:
    // The object member `name`'s float components, each read as Read reads a float.
    void ReadFloats(std::string_view name, std::initializer_list<std::pair<const char*, float*>> components);

    const Json* object_ = nullptr;
    std::string context_;
    int problems_ = 0;
};

}  // namespace quorble
