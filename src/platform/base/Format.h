// Positional text formatting in the style the game's messages are written in: "{0}", "{1:00}", "{2:0.00}".
#pragma once

#include <concepts>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace qb {

// Format rules, per placeholder "{index[:spec]}":
//   no spec       the value's plain text (integers in decimal, floats as the shortest round-trip text, bools
//                 "True"/"False", enums by the ToString overload found for them or else their number)
//   "0", "00"...  integers zero-padded to that many digits; floats rounded to a whole number and padded
//   "0.00"        fixed-point with that many decimals (zero-padded integer part)
//   "F2", "N0"    fixed-point with that many decimals ("N" adds no grouping)
// Fixed-point text is rounded from the value's exact binary form and always uses "." as the decimal point,
// whatever the process's locale; NaN and infinities read "NaN", "Infinity", "-Infinity".
// "{{" and "}}" give literal braces. A placeholder whose index has no argument is kept as written.

namespace format_detail {

struct Arg {
    enum class Kind { Int, UInt, Float, Text } kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double f = 0;
    std::string text;
    bool single = false;  // a float: printed as the shortest text that reads back as that float
};

template <typename T>
concept HasMemberToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasFreeToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};
template <typename T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};

template <typename T>
Arg MakeArg(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return Arg{Arg::Kind::Text, 0, 0, 0, value ? "True" : "False"};
    } else if constexpr (std::is_same_v<D, char>) {
        return Arg{Arg::Kind::Text, 0, 0, 0, std::string(1, value)};
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        return Arg{Arg::Kind::Int, static_cast<std::int64_t>(value)};
    } else if constexpr (std::is_integral_v<D>) {
        return Arg{Arg::Kind::UInt, 0, static_cast<std::uint64_t>(value)};
    } else if constexpr (std::is_floating_point_v<D>) {
        return Arg{Arg::Kind::Float, 0, 0, static_cast<double>(value), {}, std::is_same_v<D, float>};
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Arg{Arg::Kind::Text, 0, 0, 0, std::string(std::string_view(value))};
    } else if constexpr (HasMemberToString<D>) {
        return Arg{Arg::Kind::Text, 0, 0, 0, value.ToString()};
    } else if constexpr (HasFreeToString<D>) {
        return Arg{Arg::Kind::Text, 0, 0, 0, ToString(value)};
    } else if constexpr (std::is_enum_v<D>) {
        return Arg{Arg::Kind::Int, static_cast<std::int64_t>(value)};
    } else if constexpr (Streamable<D>) {
        std::ostringstream os;
        os << value;
        return Arg{Arg::Kind::Text, 0, 0, 0, os.str()};
    } else {
        static_assert(sizeof(D) == 0, "qb::Format cannot print this type");
    }
}

std::string FormatArgs(std::string_view pattern, const Arg* args, std::size_t count);

}  // namespace format_detail

// Formats `pattern` with the arguments by position.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return format_detail::FormatArgs(pattern, nullptr, 0);
    } else {
        const format_detail::Arg list[] = {format_detail::MakeArg(args)...};
        return format_detail::FormatArgs(pattern, list, sizeof...(Args));
    }
}

// The plain text of one value, as Format would print it without a spec.
template <typename T>
std::string ToText(const T& value) {
    return Format("{0}", value);
}

}  // namespace qb
