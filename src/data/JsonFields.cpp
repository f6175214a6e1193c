// The tolerant JSON member readers and the exact float writer.
#include "data/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

const char* KindName(const Json& value) { return value.type_name(); }

// Reads an array member element by element: `take` converts one element, or refuses it and the element is
// dropped with the line "is not <`what`>; element dropped".
template <typename T, typename Take>
void ReadList(JsonFields& fields, std::string_view name, std::vector<T>& field, std::string_view what, Take take) {
    // Member takes the list's own name, so an absent member returns here before anything is
    // counted and the field keeps what it held.
    const Json* member = fields.Member(name);
    if (!member) return;
    if (!member->is_array()) {
        fields.Refuse(name, qb::Format("is not a list but {0}", KindName(*member)));
        return;
    }
    // Elements gather in a local list that replaces the field only after the loop. The field
    // therefore never mixes old and new elements, and an empty JSON list empties it.
    std::vector<T> values;
    values.reserve(member->size());
    for (std::size_t i = 0; i < member->size(); ++i) {
        T value{};
        if (take((*member)[i], value)) {
            values.push_back(std::move(value));
        } else {
            // The index is the element's place in the JSON, not in the shortened result: [1, "x",
            // 3] read as integers gives [1, 3] and one problem, reported for element 1.
            fields.Refuse(qb::Format("{0}[{1}]", name, i), qb::Format("is not {0}; element dropped", what));
        }
    }
    field = std::move(values);
}

}  // namespace

// Keeps a pointer to the caller's JSON object, not a copy, so that object must outlive this
// reader. Anything but an object counts as one problem; every later lookup then finds nothing and
// the fields stay as they are.
JsonFields::JsonFields(const Json& object, std::string context) : context_(std::move(context)) {
    if (object.is_object()) {
        object_ = &object;
    } else {
        ++problems_;
        qb::Log::Warning("{0}: expected an object, found {1}", context_, KindName(object));
    }
}

// An absent member is not a problem: null comes back and the readers return quietly. A member that
// is present with the JSON value null is found, and the typed readers then refuse it as the wrong
// kind.
const Json* JsonFields::Member(std::string_view name) const {
    if (!object_) return nullptr;
    auto found = object_->find(name);
    return found == object_->end() ? nullptr : &*found;
}

// Counts and logs only; the caller must leave the field alone. The reason is placed straight after
// the member's name in the log line, so it has to read on from there, as in "is not a finite
// number".
void JsonFields::Refuse(std::string_view name, std::string_view why) {
    ++problems_;
    qb::Log::Warning("{0}: member '{1}' {2}; kept its default", context_, name, why);
}

// May write to out even when it refuses, so callers pass a local and copy it to the field only on
// true.
bool JsonFields::ToInt(const Json& value, std::int64_t minValue, std::int64_t maxValue, std::int64_t& out) {
    if (value.is_number_integer()) {
        // Unsigned values also pass the integer test above, so they are split off first and
        // compared as unsigned. Read as signed, a number above the int64 maximum would turn
        // negative.
        if (value.is_number_unsigned()) {
            std::uint64_t u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(maxValue)) return false;
            out = static_cast<std::int64_t>(u);
            // The value is known to fit by now, so only the lower bound is left: in the range
            // 1..10, 0 passes the check above and is refused here.
            return out >= minValue;
        }
        std::int64_t i = value.get<std::int64_t>();
        if (i < minValue || i > maxValue) return false;
        out = i;
        return true;
    }
    if (value.is_number_float()) {
        // Other writers may print integers as 5.0.
        double d = value.get<double>();
        // A whole value such as 5.0 goes on; 5.5 is refused rather than rounded.
        if (!std::isfinite(d) || d != std::floor(d)) return false;
        if (d < static_cast<double>(minValue) || d > static_cast<double>(maxValue)) return false;
        // The bounds above are inclusive in double; guard the top end, where int64 max rounds up.
        if (d >= 9.2233720368547758e18) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

bool JsonFields::ToFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double d = value.get<double>();
    if (!std::isfinite(d)) return false;
    // Up to half a unit past the largest float still rounds to it (its shortest text reads as such a double).
    constexpr double kFloatLimit = 3.4028235677973366e38;
    constexpr double kLargest = static_cast<double>(std::numeric_limits<float>::max());
    if (std::abs(d) >= kFloatLimit) return false;
    // Values between the largest float and the limit are clamped before the cast: 3.4028235e38,
    // the short text of the largest float, is slightly above it as a double.
    if (std::abs(d) > kLargest) d = d < 0 ? -kLargest : kLargest;
    out = static_cast<float>(d);
    return true;
}

// False means absent or refused alike; only a refusal adds to the problem count. The field changes
// only on true.
bool JsonFields::ReadInRange(std::string_view name, int& field, int minValue, int maxValue) {
    const Json* member = Member(name);
    if (!member) return false;
    std::int64_t value = 0;
    if (!ToInt(*member, minValue, maxValue, value)) {
        Refuse(name, qb::Format("is not an integer in {0}..{1} ({2})", minValue, maxValue, qb::json::Preview(*member)));
        return false;
    }
    field = static_cast<int>(value);
    return true;
}

void JsonFields::Read(std::string_view name, int& field) {
    ReadInRange(name, field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void JsonFields::Read(std::string_view name, std::int64_t& field) {
    const Json* member = Member(name);
    if (!member) return;
    std::int64_t value = 0;
    if (!ToInt(*member, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), value)) {
        Refuse(name, "is not a 64-bit integer");
        return;
    }
    field = value;
}

void JsonFields::Read(std::string_view name, float& field) {
    const Json* member = Member(name);
    if (!member) return;
    float value = 0;
    if (!ToFloat(*member, value)) {
        Refuse(name, "is not a finite number");
        return;
    }
    field = value;
}

void JsonFields::Read(std::string_view name, bool& field) {
    const Json* member = Member(name);
    if (!member) return;
    if (!member->is_boolean()) {
        Refuse(name, qb::Format("is not true or false but {0}", KindName(*member)));
        return;
    }
    field = member->get<bool>();
}

void JsonFields::Read(std::string_view name, std::string& field) {
    const Json* member = Member(name);
    if (!member) return;
    if (!member->is_string()) {
        Refuse(name, qb::Format("is not a text but {0}", KindName(*member)));
        return;
    }
    field = member->get<std::string>();
}

void JsonFields::Read(std::string_view name, std::vector<int>& field) {
    ReadList(*this, name, field, "an integer", [](const Json& element, int& value) {
        std::int64_t wide = 0;
        if (!ToInt(element, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide)) return false;
        value = static_cast<int>(wide);
        return true;
    });
}

void JsonFields::Read(std::string_view name, std::vector<std::string>& field) {
    ReadList(*this, name, field, "a text", [](const Json& element, std::string& value) {
        if (!element.is_string()) return false;
        value = element.get<std::string>();
        return true;
    });
}

void JsonFields::ReadFloats(std::string_view name, std::initializer_list<std::pair<const char*, float*>> components) {
    const Json* member = Member(name);
    if (!member) return;
    // The inner reader logs under a dotted context, so a bad component is reported with the name
    // of the member that holds it.
    JsonFields inner(*member, qb::Format("{0}.{1}", context_, name));
    if (!inner.IsObject()) {
        // The inner constructor has already logged the wrong kind, so the problem is only counted
        // here; Refuse would log it twice.
        ++problems_;
        return;
    }
    // Components are read independently: {"x": 1, "y": "a"} sets x, leaves y as it was and adds
    // one problem to the outer count.
    for (const auto& [component, value] : components) inner.Read(component, *value);
    problems_ += inner.Problems();
}

void JsonFields::Read(std::string_view name, qb::Vector2& field) {
    ReadFloats(name, {{"x", &field.x}, {"y", &field.y}});
}

// Uses the same names as ColorToJson, so what that writes can be read back here. A missing
// component keeps its value without counting as a problem.
void JsonFields::Read(std::string_view name, qb::Color& field) {
    ReadFloats(name, {{"r", &field.r}, {"g", &field.g}, {"b", &field.b}, {"a", &field.a}});
}

Json JsonFields::FloatToJson(float value) {
    if (!std::isfinite(value)) return 0.0;  // JSON has no NaN or infinity
    // The shortest text that reads back as this float, taken as a double, prints as that same short text;
    // the check guards the rare text whose double lies next to a float rounding boundary.
    char text[32];
    // to_chars writes no terminator, which strtod below needs. The shortest text of a float is far
    // below 32 characters, so there is room for it.
    auto written = std::to_chars(text, text + sizeof text, value);
    *written.ptr = '\0';
    double shortest = std::strtod(text, nullptr);
    // For 0.1f the text is "0.1" and the double 0.1 is returned; widening the float directly would
    // print as 0.10000000149011612.
    if (static_cast<float>(shortest) == value) return shortest;
    // Widening a float to double is exact, so this fallback still reads back as the same float,
    // only with a longer text.
    return static_cast<double>(value);
}

Json JsonFields::Vector2ToJson(const qb::Vector2& value) {
    Json json = Json::object();
    json["x"] = FloatToJson(value.x);
    json["y"] = FloatToJson(value.y);
    return json;
}

Json JsonFields::ColorToJson(const qb::Color& value) {
    Json json = Json::object();
    json["r"] = FloatToJson(value.r);
    json["g"] = FloatToJson(value.g);
    json["b"] = FloatToJson(value.b);
    json["a"] = FloatToJson(value.a);
    return json;
}

std::string JsonFields::Dump(const Json& value) { return qb::json::Compact(value); }

qb::Result<Json> JsonFields::Parse(std::string_view text) {
    // A leading byte-order mark is not JSON but some writers add one.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return qb::json::Parse(text);
}

}  // namespace quorble
