// Ordered JSON (members keep the order they were added or read in) and the few helpers the services SDK needs.
//
//   qb::Json                       nlohmann::ordered_json: build with Json::object(), j["coin"] = 5, ...
//   json::Parse(text)              any JSON value, or an error naming where the text went wrong; a text that
//                                  nests deeper than MaxDepth is refused unparsed ("JSON nests deeper than
//                                  128 levels"), so no reader of outside input meets a value it cannot walk
//   json::ParseObject(text)        the same, refusing anything but an object
//   json::Preview(value)           a short, flat description for a log line: scalars as JSON (texts cut),
//                                  "an object of 3 members", "an array of 2 elements"; never a dump
//   json::Compact(value)           no whitespace: {"a":1,"b":"x"}
//   json::Indented(value)          two-space indentation, one member per line (request bodies)
//   json::ReadInt(object, "coin")  typed member reads: nothing when the member is absent or null (silently),
//   ...                            nothing and one error line when it is of another kind:
//                                  "JSON member \"coin\" is a string, expected an integer; skipped"
//
// Texts are UTF-8; invalid UTF-8 in a value is written as U+FFFD rather than failing the dump.
// Stateless; the readers log through qb::Log (main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/OutsideInput.h"
#include "platform/base/Result.h"

namespace qb {

using Json = nlohmann::ordered_json;

namespace json {

inline constexpr int MaxDepth = MaxJsonDepth;

Result<Json> Parse(std::string_view text);
Result<Json> ParseObject(std::string_view text);

std::string Compact(const Json& value);
std::string Indented(const Json& value);
std::string Preview(const Json& value, std::size_t maxBytes = 40);

// Member reads from an object (a non-object `object` reads as "absent" for every name).
// Integers accept a JSON integer, or a float with no fraction, within the type's range.
std::optional<std::int32_t> ReadInt(const Json& object, std::string_view name);
std::optional<std::int64_t> ReadInt64(const Json& object, std::string_view name);
std::optional<double> ReadDouble(const Json& object, std::string_view name);  // any JSON number
std::optional<bool> ReadBool(const Json& object, std::string_view name);
std::optional<std::string> ReadString(const Json& object, std::string_view name);
// The member when it is an object / an array; null when absent, null-valued or (logged) of another kind.
// Valid while `object` is unchanged.
const Json* ReadObject(const Json& object, std::string_view name);
const Json* ReadArray(const Json& object, std::string_view name);

// "an object", "an array", "a string", "an integer", "a number", "a boolean", "null".
const char* KindName(const Json& value);

}  // namespace json
}  // namespace qb
