// Positional text formatting.
#include "platform/base/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qb::format_detail {
namespace {

// Replaces numbered placeholders in a pattern with the text of their arguments. The scan at the
// end of the file copies literal text and finds each placeholder, Render picks a number style from
// the spec, and the helpers above it produce the digits. Padding works on finished text, with the
// minus sign set aside so that zeros go between it and the digits. Nothing here fails outright: a
// placeholder that cannot be resolved stays in the output as written.
std::string ShortestFloat(double v, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // A float is narrowed back first, so 0.1f prints as 0.1 and not as the longer digits of its
    // double value.
    auto res =
        single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Fixed(double v, int decimals, int minIntDigits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // to_chars, not printf: the decimal point is "." whatever the process's locale says.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 60));
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    if (minIntDigits > 1) {
        bool negative = !s.empty() && s[0] == '-';
        std::string body = negative ? s.substr(1) : s;
        std::size_t dot = body.find('.');
        std::size_t intLen = dot == std::string::npos ? body.size() : dot;
        // With -1.5, two decimals and three integer digits, "1.50" has one digit before the point,
        // gains two zeros and ends as "-001.50".
        if (static_cast<int>(intLen) < minIntDigits) body.insert(0, minIntDigits - intLen, '0');
        s = negative ? "-" + body : body;
    }
    return s;
}

std::string PadInt(std::string digits, int width) {
    bool negative = !digits.empty() && digits[0] == '-';
    std::string body = negative ? digits.substr(1) : digits;
    if (static_cast<int>(body.size()) < width) body.insert(0, width - body.size(), '0');
    return negative ? "-" + body : body;
}

std::string Render(const Arg& arg, std::string_view spec) {
    auto plain = [&]() -> std::string {
        switch (arg.kind) {
            case Arg::Kind::Int: return std::to_string(arg.i);
            case Arg::Kind::UInt: return std::to_string(arg.u);
            case Arg::Kind::Float: return ShortestFloat(arg.f, arg.single);
            case Arg::Kind::Text: return arg.text;
        }
        return {};
    };
    // Text arguments ignore the spec, and so do bools, which arrive here as text.
    if (spec.empty() || arg.kind == Arg::Kind::Text) return plain();

    double asDouble = arg.kind == Arg::Kind::Float ? arg.f
                      : arg.kind == Arg::Kind::Int ? static_cast<double>(arg.i)
                                                   : static_cast<double>(arg.u);
    char head = spec[0];
    if (head == 'F' || head == 'f' || head == 'N' || head == 'n') {
        // A bare "F" means two decimals, "F3" three.
        int decimals = spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 2;
        return Fixed(asDouble, decimals, 1);
    }
    if (head == '0' || head == '#') {
        std::size_t dot = spec.find('.');
        int intDigits = 0;
        // Only zeros before the point count toward the padding, so "#0.00" asks for one integer
        // digit and two decimals.
        for (std::size_t k = 0; k < (dot == std::string_view::npos ? spec.size() : dot); ++k)
            if (spec[k] == '0') ++intDigits;
        if (dot != std::string_view::npos) {
            int decimals = static_cast<int>(spec.size() - dot - 1);
            return Fixed(asDouble, decimals, intDigits);
        }
        // std::round takes halves away from zero, so 2.5 becomes 3; formatting it directly with no
        // decimals would give 2.
        if (arg.kind == Arg::Kind::Float) return Fixed(std::round(arg.f), 0, intDigits);
        // Integers are padded as text and never pass through double, so large 64-bit values keep
        // all their digits.
        return PadInt(plain(), intDigits);
    }
    return plain();
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const Arg* args, std::size_t count) {
    std::string out;
    out.reserve(pattern.size() + 16 * count);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, or "{{0}}" would be read as one.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                std::size_t colon = inner.find(':');
                std::string_view indexText = inner.substr(0, colon);
                std::size_t index = 0;
                auto res = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
                // The index must be all digits and in range; "{}", "{name}" and "{1 }" fail here,
                // and their opening brace is then copied like any other character.
                if (res.ec == std::errc() && res.ptr == indexText.data() + indexText.size() && index < count) {
                    std::string_view spec =
                        colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
                    // For "{1:00}" the index is 1 and the spec "00", so an argument of 7 gives
                    // "07". The result is not scanned again, so braces inside an argument stay as
                    // they are.
                    out += Render(args[index], spec);
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace qb::format_detail
