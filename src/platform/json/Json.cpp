// Parsing, dumping and kind-checked member reads over nlohmann::ordered_json.
#include "platform/json/Json.h"

#include <cmath>
#include <limits>

#include "platform/base/Format.h"
#include "platform/log/Log.h"

namespace qb::json {
namespace {

// Parses and writes JSON and reads single members by kind. The readers go through one lookup that
// treats a non-object parent, a missing member and null alike as absent, without logging. A member
// of the wrong kind is logged and also reads as absent, so callers supply their own default and
// one bad member does not stop the rest.
const Json* Member(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void LogWrongKind(std::string_view name, const Json& value, const char* expected) {
    Log::Error("JSON member \"{0}\" is {1}, expected {2}; skipped", name, KindName(value), expected);
}

// Accepts integers and whole floats that fit T: 3.0 reads as 3, while 3.5 is refused. Nothing is
// rounded or wrapped.
template <typename T>
std::optional<T> ReadInteger(const Json& object, std::string_view name, const char* expected) {
    const Json* v = Member(object, name);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) {
        // The library stores signed and unsigned integers separately. Reading a large unsigned
        // value as signed could turn it negative and slip past the range check.
        if (v->is_number_unsigned()) {
            auto u = v->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
        } else {
            auto i = v->get<std::int64_t>();
            if (i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max()) return static_cast<T>(i);
        }
    } else if (v->is_number_float()) {
        double d = v->get<double>();
        // Whole floats inside the range only; both bounds are powers of two, exact in a double.
        double low = static_cast<double>(std::numeric_limits<T>::min());
        // The upper bound is -low, exclusive, because the largest int64 has no exact double. For
        // int32 that is 2147483648, so 2147483647.0 passes and 2147483648.0 does not.
        if (std::isfinite(d) && std::trunc(d) == d && d >= low && d < -low) return static_cast<T>(d);
    }
    // An integer arriving here has the right kind but the wrong size, so it gets its own message.
    if (v->is_number_integer())
        Log::Error("JSON member \"{0}\" is an integer out of range, expected {1}; skipped", name, expected);
    else
        LogWrongKind(name, *v, expected);
    return std::nullopt;
}

}  // namespace

Result<Json> Parse(std::string_view text) {
    // Walking a value recurses once per level (dumps, copies, comparisons): refuse what could exhaust the stack.
    if (JsonNestsDeeperThan(text, MaxDepth)) return Error{Format("JSON nests deeper than {0} levels", MaxDepth)};
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The parser's message quotes the last token read, which may be long or not text at all.
        return Error{QuoteForLog(e.what(), 200)};
    }
}

Result<Json> ParseObject(std::string_view text) {
    auto parsed = Parse(text);
    if (!parsed) return parsed;
    if (!parsed.Value().is_object())
        return Error{std::string("JSON text is ") + KindName(parsed.Value()) + ", expected an object"};
    return parsed;
}

// Invalid UTF-8 in a string is written as the replacement character; the default handler would
// throw.
std::string Compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Indented(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

std::string Preview(const Json& value, std::size_t maxBytes) {
    switch (value.type()) {
        case Json::value_t::object: return Format("an object of {0} members", value.size());
        case Json::value_t::array: return Format("an array of {0} elements", value.size());
        case Json::value_t::string: {
            std::string quoted = "\"";
            quoted += QuoteForLog(value.get_ref<const std::string&>(), maxBytes);
            quoted += '"';
            return quoted;
        }
        default: return QuoteForLog(Compact(value), maxBytes);  // a scalar: one short token
    }
}

std::optional<std::int32_t> ReadInt(const Json& object, std::string_view name) {
    return ReadInteger<std::int32_t>(object, name, "an integer");
}

// Takes values ReadInt refuses, such as 3000000000.
std::optional<std::int64_t> ReadInt64(const Json& object, std::string_view name) {
    return ReadInteger<std::int64_t>(object, name, "an integer");
}

// Integers are accepted too; beyond 2^53 they may lose their last digits in the conversion.
std::optional<double> ReadDouble(const Json& object, std::string_view name) {
    const Json* v = Member(object, name);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    LogWrongKind(name, *v, "a number");
    return std::nullopt;
}

// No conversion is made: 0, 1 or "true" is logged and skipped.
std::optional<bool> ReadBool(const Json& object, std::string_view name) {
    const Json* v = Member(object, name);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    LogWrongKind(name, *v, "a boolean");
    return std::nullopt;
}

std::optional<std::string> ReadString(const Json& object, std::string_view name) {
    const Json* v = Member(object, name);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    LogWrongKind(name, *v, "a string");
    return std::nullopt;
}

// The pointer refers into the given object, so it is good only while that object lives and the
// member is not removed.
const Json* ReadObject(const Json& object, std::string_view name) {
    const Json* v = Member(object, name);
    if (!v) return nullptr;
    if (v->is_object()) return v;
    LogWrongKind(name, *v, "an object");
    return nullptr;
}

const Json* ReadArray(const Json& object, std::string_view name) {
    const Json* v = Member(object, name);
    if (!v) return nullptr;
    if (v->is_array()) return v;
    LogWrongKind(name, *v, "an array");
    return nullptr;
}

// The texts carry their article because they are placed straight into messages such as "is a
// string, expected an object".
const char* KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::null: return "null";
        default: return "a value of another kind";
    }
}

}  // namespace qb::json
