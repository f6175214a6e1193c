// The table import's line splitting and cell parsing.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "core/Utilities.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

// The white space number texts may carry around them.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of white space shrinks to an empty view, and the emptiness test has to come first because
// front() and back() need at least one character.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Changes A to Z only, whatever the locale, so the bytes of accented UTF-8 letters pass through as
// they are. It works on its own copy; callers that split the result must keep that string alive
// while they use the parts.
std::string Lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Comparing the sizes first settles most mismatches without the two copies that Lower makes.
bool EqualIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

// Every part between commas, empty ones included ("" gives one empty part).
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // Whatever follows the last comma is a part too, so "a," gives "a" and "". The list
            // therefore has at least one element, which ParseVector3 and ParseVector2 rely on when
            // they read parts[0] unchecked.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        // After a trailing comma, start equals text.size(); find then reports npos and substr
        // still accepts that position, giving an empty view.
        start = comma + 1;
    }
}

// A whole decimal integer of type T after an optional sign; from_chars takes no '+'.
template <typename T>
bool ReadInteger(std::string_view text, T& value) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With its plus removed, "+-5" would otherwise be read as -5.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "12abc" from_chars succeeds with 12 and stops at the 'a', so only the end test refuses
    // it. A number too large for T comes back as an error.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> Utilities::Split(std::string_view line) {
    std::vector<std::string> fields;
    std::string current;
    bool inQuotes = false;
    bool addedAtClosingQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            if (i + 1 == line.size()) {
                // Adding the field here keeps a quoted empty one at the end of the line: a,""
                // gives "a" and "", while the test after the loop would drop the empty text.
                fields.push_back(current);
                addedAtClosingQuote = true;
            }
        } else if (c == ',' && !inQuotes) {
            fields.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next field
            // is collected.
            current.clear();
            inQuotes = false;
        } else {
            current += c;
        }
    }
    // A field added at a closing quote was copied, not moved, and is still in current; without the
    // flag it would be added twice.
    if (!current.empty() && !addedAtClosingQuote) fields.push_back(std::move(current));
    return fields;
}

// For callers that don't need the flag. A failed number or bool then looks like a real 0 or false,
// as only the other overload tells them apart.
ParsedValue Utilities::Parse(std::string_view s, const ParseType& type) {
    bool error = false;
    return Parse(s, type, error);
}

ParsedValue Utilities::Parse(std::string_view s, const ParseType& type, bool& error) {
    error = false;
    switch (type.kind) {
        case ParseKind::Text: return std::string(s);
        case ParseKind::Int: return ParseInt(s, error);
        case ParseKind::Float: return ParseFloat(s, error);
        case ParseKind::Bool: return ParseBool(s, error);
        case ParseKind::TextArray: {
            std::vector<std::string> parts;
            // The parts are views into s, so they are copied into strings that can outlive the
            // cell's text.
            for (std::string_view part : SplitAtCommas(s)) parts.emplace_back(part);
            return parts;
        }
        case ParseKind::IntArray: return ParseIntArray(s, error);
        case ParseKind::FloatArray: return ParseFloatArray(s, error);
        case ParseKind::Vector3: return ParseVector3(s, error);
        case ParseKind::Vector2: return ParseVector2(s, error);
        case ParseKind::Enum: {
            std::string_view text = Trim(s);
            // Names are tried before numbers, and the first match in list order wins.
            for (const EnumMember& member : type.members)
                if (EqualIgnoringCase(member.name, text)) return EnumValue{type.name, member.value};
            std::int64_t number = 0;
            if (ReadInteger(text, number)) {
                // Without a member list there is nothing to check against, so any 64-bit integer
                // is taken. With members 0 and 1 listed, "1" is accepted and "7" falls through to
                // the error.
                if (type.members.empty()) return EnumValue{type.name, number};
                for (const EnumMember& member : type.members)
                    if (member.value == number) return EnumValue{type.name, number};
            }
            error = true;
            return std::monostate{};
        }
        case ParseKind::Other: break;
    }
    // Reached for kind Other with error still false, so an empty result alone doesn't mean that
    // parsing failed.
    return std::monostate{};
}

int Utilities::ParseInt(std::string_view s, bool& error) {
    int value = 0;
    if (ReadInteger(s, value)) {
        error = false;
        return value;
    }
    error = true;
    qb::Log::Warning("Error at parsing '{0}' to Integer", s);
    return 0;
}

float Utilities::ParseFloat(std::string_view s, bool& error) {
    std::string text(Trim(s));
    // Makes "1,5" read as 1.5. A comma is never a thousands separator: "1,234" is 1.234, and
    // "1,234.5" becomes "1.234.5", which fails at its second point.
    for (char& c : text)
        if (c == ',') c = '.';
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        // Emptying the view skips the conversion below, so "+-2" ends as an error.
        if (!digits.empty() && digits.front() == '-') digits = {};
    }
    float value = 0;
    bool read = false;
    if (!digits.empty()) {
        auto [end, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
        // from_chars also reads "inf" and "nan", which no table wants.
        read = failure == std::errc() && end == digits.data() + digits.size() && std::isfinite(value);
    }
    error = !read;
    // After a partial read such as "1.5x" value already holds 1.5, so it is returned only when the
    // whole text was accepted.
    return read ? value : 0.0f;
}

bool Utilities::ParseBool(std::string_view s, bool& error) {
    std::string lowered = Lower(s);
    error = false;
    // One index walks both lists, so FalseOptions needs at least as many entries as TrueOptions.
    // The text isn't trimmed, and the options must be lower-case to match.
    for (std::size_t i = 0; i < std::size(TrueOptions); ++i) {
        if (lowered == TrueOptions[i]) return true;
        if (lowered == FalseOptions[i]) return false;
    }
    error = true;
    return false;
}

std::vector<int> Utilities::ParseIntArray(std::string_view s, bool& error) {
    std::string lowered = Lower(s);
    std::vector<int> values;
    error = false;
    // The parts point into lowered, which has to live until the loop ends. An empty cell still has
    // one empty part, so it gives a single 0 with error set.
    for (std::string_view part : SplitAtCommas(lowered)) values.push_back(ParseInt(part, error));
    if (error) qb::Log::Warning("Error at parsing '{0}' to ParseIntArray", s);
    return values;
}

std::vector<float> Utilities::ParseFloatArray(std::string_view s, bool& error) {
    std::string lowered = Lower(s);
    std::vector<float> values;
    error = false;
    // The commas are used up by the split, so a decimal here needs a point: "1,5" gives 1 and 5,
    // not 1.5.
    for (std::string_view part : SplitAtCommas(lowered)) values.push_back(ParseFloat(part, error));
    if (error) qb::Log::Warning("Error at parsing '{0}' to ParseFloatArray", s);
    return values;
}

qb::Vector3 Utilities::ParseVector3(std::string_view s, bool& error) {
    std::string lowered = Lower(s);
    std::vector<std::string_view> parts = SplitAtCommas(lowered);
    qb::Vector3 value(0, 0, 0);
    error = false;
    value.x = ParseFloat(parts[0], error);
    // Missing parts keep the zero set above and aren't errors: "1,2" gives (1, 2, 0). Parts after
    // the third are ignored.
    if (parts.size() > 1) value.y = ParseFloat(parts[1], error);
    if (parts.size() > 2) value.z = ParseFloat(parts[2], error);
    if (error) qb::Log::Warning("Error at parsing '{0}' to ParseVector3", s);
    return value;
}

qb::Vector2 Utilities::ParseVector2(std::string_view s, bool& error) {
    std::string lowered = Lower(s);
    std::vector<std::string_view> parts = SplitAtCommas(lowered);
    qb::Vector2 value(0, 0);
    error = false;
    value.x = ParseFloat(parts[0], error);
    if (parts.size() > 1) value.y = ParseFloat(parts[1], error);
    if (error) qb::Log::Warning("Error at parsing '{0}' to ParseVector2", s);
    return value;
}

}  // namespace quorble
