// FieldValue: the value of one record field or record operation as the keyed tables compare it: none, an
// integer, an enumeration value, a float, a text, or a value of a type without an ordering.
//
//   FieldValue::Int(3), FieldValue::Enum("quorble::eRank", 4), FieldValue::Text("Mine")
//   FieldValue::Compare(a, b)   negative, 0 or positive by the natural ordering of the type: integers and
//                               enumeration values numerically, floats numerically, texts by byte order
//
// Compare throws std::invalid_argument when the two values are of different types (an eRank against an int
// is a mismatch, as are two different enumerations) or when the type has no ordering; none is not
// comparable either (the table comparer handles none before comparing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EnumExtensions.h"

namespace quorble {

class FieldValue {
public:
    enum class Kind { None, Int, Enum, Float, Text, Unordered };

    FieldValue() = default;
    static FieldValue None() { return {}; }
    static FieldValue Int(std::int64_t value);
    static FieldValue Enum(std::string_view typeName, std::int64_t value);
    static FieldValue Float(double value);
    static FieldValue Text(std::string_view value);
    // A value of a type that cannot be ordered (a list, a nested record); comparing it throws.
    static FieldValue Unordered(std::string_view typeName);

    Kind GetKind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }
    // The type's name as messages print it ("int", "float", "string", or the enumeration's full name).
    std::string TypeName() const;
    std::int64_t AsInt() const { return integer_; }
    double AsFloat() const { return real_; }
    const std::string& AsText() const { return text_; }

    static int Compare(const FieldValue& a, const FieldValue& b);
    // Compare gives 0; false (never throws) when the types differ.
    static bool Equal(const FieldValue& a, const FieldValue& b);

private:
    Kind kind_ = Kind::None;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;  // the text, or the type name of an enumeration or unordered value
};

// The FieldValue of a field's C++ value.
inline FieldValue ToFieldValue(int value) { return FieldValue::Int(value); }
inline FieldValue ToFieldValue(std::int64_t value) { return FieldValue::Int(value); }
inline FieldValue ToFieldValue(float value) { return FieldValue::Float(value); }
inline FieldValue ToFieldValue(const std::string& value) { return FieldValue::Text(value); }
inline FieldValue ToFieldValue(const char* value) { return FieldValue::Text(value); }
inline FieldValue ToFieldValue(const FieldValue& value) { return value; }
// Bools order false before true, as integers do.
inline FieldValue ToFieldValue(bool value) { return FieldValue::Enum("bool", value ? 1 : 0); }
// Enumerations by their integer value, typed by the name their QUORBLE_ENUM_NAME or QUORBLE_FLAG_ENUM gives.
template <typename E>
requires std::is_enum_v<E> FieldValue ToFieldValue(E value) {
    return FieldValue::Enum(FlagEnumTraits<E>::fullName, static_cast<std::int64_t>(value));
}
// Lists, nested records and vectors have no ordering.
template <typename T>
requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>) FieldValue ToFieldValue(const T&) {
    return FieldValue::Unordered("record");
}

}  // namespace quorble
