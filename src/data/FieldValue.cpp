// Field values and their natural ordering.
#include "data/FieldValue.h"

#include <stdexcept>

#include "platform/base/Format.h"

namespace quorble {

// Stores one value with a tag for its kind, and orders two values of the same type. The named
// constructors set the tag and the member that belongs to it, and Compare uses the tag to choose
// which member to read. Equal is built on Compare and turns its type errors into false.
FieldValue FieldValue::Int(std::int64_t value) {
    FieldValue v;
    v.kind_ = Kind::Int;
    v.integer_ = value;
    return v;
}

FieldValue FieldValue::Enum(std::string_view typeName, std::int64_t value) {
    FieldValue v;
    v.kind_ = Kind::Enum;
    v.integer_ = value;
    // The type name is kept with the number so that Compare can tell enumerations apart: 4 of one
    // enumeration against 4 of another is a mismatch, not a tie.
    v.text_ = typeName;
    return v;
}

FieldValue FieldValue::Float(double value) {
    FieldValue v;
    v.kind_ = Kind::Float;
    v.real_ = value;
    return v;
}

FieldValue FieldValue::Text(std::string_view value) {
    FieldValue v;
    v.kind_ = Kind::Text;
    v.text_ = value;
    return v;
}

FieldValue FieldValue::Unordered(std::string_view typeName) {
    FieldValue v;
    v.kind_ = Kind::Unordered;
    v.text_ = typeName;
    return v;
}

std::string FieldValue::TypeName() const {
    switch (kind_) {
        case Kind::None: return "none";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::Text: return "string";
        case Kind::Enum:
        case Kind::Unordered: return text_;
    }
    return "none";
}

int FieldValue::Compare(const FieldValue& a, const FieldValue& b) {
    // Tested before the none case, so the error names the unorderable type even when the other
    // value is none.
    if (a.kind_ == Kind::Unordered || b.kind_ == Kind::Unordered) {
        const FieldValue& bad = a.kind_ == Kind::Unordered ? a : b;
        throw std::invalid_argument(qb::Format("At least one object must implement IComparable ({0}).", bad.text_));
    }
    if (a.kind_ == Kind::None || b.kind_ == Kind::None) throw std::invalid_argument("Cannot compare a missing value.");
    // Numbers are not converted between kinds: Int(3) against Float(3.0) throws, and the message
    // names the type of `a`.
    if (a.kind_ != b.kind_ || (a.kind_ == Kind::Enum && a.text_ != b.text_))
        throw std::invalid_argument(qb::Format("Object must be of type {0}.", a.TypeName()));
    switch (a.kind_) {
        case Kind::Int:
        case Kind::Enum: return a.integer_ < b.integer_ ? -1 : (a.integer_ > b.integer_ ? 1 : 0);
        case Kind::Float: return a.real_ < b.real_ ? -1 : (a.real_ > b.real_ ? 1 : 0);
        case Kind::Text: {
            // Reduced to -1, 0 or 1, like the numeric cases. Byte order puts "B" before "a".
            int c = a.text_.compare(b.text_);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        default: return 0;
    }
}

bool FieldValue::Equal(const FieldValue& a, const FieldValue& b) {
    try {
        return Compare(a, b) == 0;
    } catch (const std::invalid_argument&) {
        // None is not comparable, so two none values also end up here and count as unequal.
        return false;
    }
}

}  // namespace quorble
