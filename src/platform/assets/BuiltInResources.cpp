// Reading shipped content by name.
#include "platform/assets/BuiltInResources.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentFolder.h"
#include "platform/base/Format.h"
#include "platform/json/Json.h"
#include "platform/storage/Files.h"

namespace qb {

// Turns a resource name into a path below the content folder and reads the file there. PathOf
// checks the name for the other methods, so a refused name fails before the disk is touched. Text
// and JSON loading both build on LoadBytes, whose errors already name the resource, which is why
// LoadJson passes them on unchanged.
Result<std::filesystem::path> BuiltInResources::PathOf(std::string_view name) {
    auto path = ContentFolder::Resolve(ContentFolder::Path(), name);
    if (!path) return Error{Format("built-in resource '{0}': not a path inside the content folder", name)};
    return *path;
}

Result<std::string> BuiltInResources::LoadBytes(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return Error{path.ErrorMessage()};
    auto bytes = files::ReadAll(path.Value());
    if (!bytes) return Error{Format("built-in resource '{0}': {1}", name, bytes.ErrorMessage())};
    return std::move(bytes).Value();
}

Result<std::string> BuiltInResources::LoadText(std::string_view name) { return LoadBytes(name); }

Result<nlohmann::ordered_json> BuiltInResources::LoadJson(std::string_view name) {
    auto text = LoadBytes(name);
    if (!text) return Error{text.ErrorMessage()};
    auto parsed = qb::json::Parse(text.Value());
    if (!parsed) return Error{Format("built-in resource '{0}': not valid JSON ({1})", name, parsed.ErrorMessage())};
    return std::move(parsed).Value();
}

bool BuiltInResources::Exists(std::string_view name) {
    auto path = PathOf(name);
    std::error_code ec;
    // A refused name stops at the first operand, so Value() is not reached without a path. With ec
    // a failed lookup gives false instead of throwing.
    return path && std::filesystem::is_regular_file(path.Value(), ec);
}

}  // namespace qb
