// The table import's cell types: what Utilities::Parse reads a spreadsheet cell as (ParseType) and what it
// gives (ParsedValue). The functions themselves are static members of Utilities (core/Utilities.h), defined in
// core/UtilitiesParse.cpp and core/UtilitiesSheet.cpp; nothing in the running game calls them.
//
//   ParseTypeOf<int>()                  kind Int, named "int"
//   ParseTypeOf<std::vector<float>>()   kind FloatArray
//   ParseTypeOf<eRank>()                kind Enum, named "quorble::eRank", with the member names the
//                                       enumeration lists through EnumMembersOf (below)
//   ParseTypeOf<CharacterStats>()       kind Other (named "record"): Parse gives none
//
// An enumeration lists its member names for Parse beside its declaration, found by argument-dependent lookup:
//   inline constexpr EnumMember eRankMembers[] = {{"Bronze", 0}, {"Bronze1", 1}, ...};
//   constexpr std::span<const EnumMember> EnumMembersOf(eRank) { return eRankMembers; }
// An enumeration without such a list is read from member values only (a number in the cell).
//
// The rules (Utilities)
//   Split(line)              the fields of one CSV line: a double quote flips an in-quotes flag and is dropped
//                            (so a doubled quote leaves none), a comma outside quotes ends a field; a line
//                            ending in a comma loses its empty last field
//   Parse(s, type, error)    text: s; int, float, bool: ParseInt, ParseFloat, ParseBool; array of texts: s
//                            split at every comma, empty parts kept; arrays of ints or floats: ParseIntArray,
//                            ParseFloatArray; vectors: ParseVector3, ParseVector2; an enumeration: the member
//                            named by s in any letter case, or the member of that value when s is a number
//                            (no such member: none, error set); any other type: none
//   ParseInt(s, error)       a decimal int with optional white space and sign; else 0, error set and the
//                            warning "Error at parsing '<s>' to Integer"
//   ParseFloat(s, error)     commas read as decimal points; sign, decimal point, exponent and surrounding
//                            white space allowed; else 0 and error set (no log line). A value beyond the float
//                            range, an infinity or a NaN is refused
//   ParseBool(s, error)      s lower-cased against TrueOptions / FalseOptions in index order; else false and
//                            error set
//   ParseIntArray / ParseFloatArray(s, error)   s lower-cased, split at every comma, each part read as above
//                            (a failing part is 0); the error flag is that of the last part; when it is set a
//                            warning names s
//   ParseVector3 / ParseVector2(s, error)       the first three (two) comma-separated parts as x, y, z
//                            (missing ones 0); the error flag is that of the last part read; when set a warning
//                            names s
//   GetGoogleSheetCSVData(fileId, sheetId)      one blocking GET of "{base}/spreadsheets/d/{fileId}/export?
//                            format=csv&gid={sheetId}" with "Accept: text/csv", following redirects; the body
//                            when the answer is 200, else "". The base address is the setting "exportBaseUrl"
//                            of the content file "SpreadsheetImport.json"; both ids are percent-encoded
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/EnumExtensions.h"
#include "platform/base/Math.h"

namespace quorble {

enum class ParseKind { Text, Int, Float, Bool, TextArray, IntArray, FloatArray, Vector3, Vector2, Enum, Other };

// One named member of an enumeration.
struct EnumMember {
    std::string_view name;
    std::int64_t value = 0;
};

// The type a cell is parsed as.
struct ParseType {
    ParseKind kind = ParseKind::Other;
    std::string_view name = "record";     // "int", "float", "string", ..., or the enumeration's full name
    std::span<const EnumMember> members;  // Enum only; empty when the enumeration lists none
};

// A parsed enumeration value, typed by the enumeration's full name.
struct EnumValue {
    std::string_view typeName;
    std::int64_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

// What Parse gives; std::monostate is none.
using ParsedValue = std::variant<std::monostate, std::string, int, float, bool, std::vector<std::string>,
                                 std::vector<int>, std::vector<float>, qb::Vector3, qb::Vector2, EnumValue>;

namespace parse_detail {
template <typename E>
concept HasEnumMembers = requires(E value) {
    { EnumMembersOf(value) } -> std::convertible_to<std::span<const EnumMember>>;
};
}  // namespace parse_detail

// The ParseType of a C++ field type.
template <typename T>
constexpr ParseType ParseTypeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return {ParseKind::Text, "string", {}};
    else if constexpr (std::is_same_v<T, bool>)
        return {ParseKind::Bool, "bool", {}};
    else if constexpr (std::is_same_v<T, int>)
        return {ParseKind::Int, "int", {}};
    else if constexpr (std::is_same_v<T, float>)
        return {ParseKind::Float, "float", {}};
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return {ParseKind::TextArray, "string[]", {}};
    else if constexpr (std::is_same_v<T, std::vector<int>>)
        return {ParseKind::IntArray, "int[]", {}};
    else if constexpr (std::is_same_v<T, std::vector<float>>)
        return {ParseKind::FloatArray, "float[]", {}};
    else if constexpr (std::is_same_v<T, qb::Vector3>)
        return {ParseKind::Vector3, "Vector3", {}};
    else if constexpr (std::is_same_v<T, qb::Vector2>)
        return {ParseKind::Vector2, "Vector2", {}};
    else if constexpr (std::is_enum_v<T>) {
        if constexpr (parse_detail::HasEnumMembers<T>)
            return {ParseKind::Enum, FlagEnumTraits<T>::fullName, EnumMembersOf(T{})};
        else
            return {ParseKind::Enum, FlagEnumTraits<T>::fullName, {}};
    } else
        return {};
}

}  // namespace quorble
