// Built-in resources: content shipped with the app, read by name from the content folder.
//
//   BuiltInResources::LoadText("input/actions.json")   the file's text, or an error
//   BuiltInResources::LoadJson("ui/theme.json")        parsed as ordered JSON (member order kept), or an error
//   BuiltInResources::LoadBytes("sounds/kill.wav")     the raw bytes, or an error
//   BuiltInResources::Exists(name)                     whether such a file is shipped
//
// A name is a path relative to ContentFolder::Path() with "/" separators; an absolute name or one that climbs
// out with ".." is refused. Failures are Result errors whose message names the resource; nothing is cached, so
// callers keep what they load. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"

namespace qb {

class BuiltInResources {
public:
    static Result<std::string> LoadText(std::string_view name);
    static Result<nlohmann::ordered_json> LoadJson(std::string_view name);
    static Result<std::string> LoadBytes(std::string_view name);
    static bool Exists(std::string_view name);
    // Where the resource would be, or an error for a refused name.
    static Result<std::filesystem::path> PathOf(std::string_view name);
};

}  // namespace qb
