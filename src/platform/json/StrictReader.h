// Readers for content files that must be exactly right: every fault is thrown as a JsonFault naming the place
// ("state 'Idle': field 'length' must be text"), and the loader turns the first one into its Result's error.
//
//   try { ReadMyFile(doc); } catch (const json::JsonFault& fault) { return Error{fault.message}; }
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace qb::json {

struct JsonFault {
    std::string message;
};

// Throws the fault "<where>: <what>" (or just <what> when `where` is empty).
[[noreturn]] void Fail(std::string_view where, std::string_view what);
// `j` must be an object whose members are all among `fields`.
void ExpectObject(const Json& j, std::string_view where, std::initializer_list<const char*> fields);
// The text member `key`; a missing one fails when `required`, else gives "". An empty text fails when
// `required` and `refuseEmpty`.
std::string String(const Json& o, const char* key, std::string_view where, bool required, bool refuseEmpty = false);
// The array member `key`, or null when absent; a member of another kind fails.
const Json* Array(const Json& o, const char* key, std::string_view where);

}  // namespace qb::json
