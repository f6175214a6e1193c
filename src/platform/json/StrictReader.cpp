// Strict content readers.
#include "platform/json/StrictReader.h"

#include "platform/base/Format.h"

namespace qb::json {

// Checks content by throwing: each reader tests that a member is there and of the right kind, and
// leaves through Fail at the first fault, so a normal return means the value can be used.
void Fail(std::string_view where, std::string_view what) {
    throw JsonFault{where.empty() ? std::string(what) : std::string(where) + ": " + std::string(what)};
}

// The kind test comes first because key() throws on iterators of anything but an object. Optional
// fields must be listed too, or their presence is a fault.
void ExpectObject(const Json& j, std::string_view where, std::initializer_list<const char*> fields) {
    if (!j.is_object()) Fail(where, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* f : fields) known = known || it.key() == f;
        if (!known) Fail(where, Format("unknown field '{0}'", it.key()));
    }
}

// A member holding null counts as present, so it fails the text test even when it is not required.
std::string String(const Json& o, const char* key, std::string_view where, bool required, bool refuseEmpty) {
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) Fail(where, Format("field '{0}' is missing", key));
        return {};
    }
    if (!it->is_string()) Fail(where, Format("field '{0}' must be text", key));
    std::string text = it->get<std::string>();
    if (required && refuseEmpty && text.empty()) Fail(where, Format("field '{0}' is empty", key));
    return text;
}

const Json* Array(const Json& o, const char* key, std::string_view where) {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    if (!it->is_array()) Fail(where, Format("field '{0}' must be a list", key));
    return &*it;
}

}  // namespace qb::json
