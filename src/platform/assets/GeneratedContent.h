// Generated content: files that programs in tools/ make during the build (sound clips, icon atlases), found
// at run time beside the shipped content.
//
//   GeneratedContent::Path()          the folder: the path set with SetPath, else the "generated" folder found
//                                     beside the program like the content folder (the build makes it in
//                                     build/<preset>/, an install copies it next to the program), else where
//                                     an installed copy would have it
//   GeneratedContent::LoadBytes(name) a file's bytes by a relative name ("sounds/kill.wav"), or an error
//
// Names are checked like content paths: an absolute name or one that climbs out with ".." is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace qb {

class GeneratedContent {
public:
    static constexpr std::string_view FolderName = "generated";

    static const std::filesystem::path& Path();
    static void SetPath(const std::filesystem::path& path);
    static void Reset();
    static Result<std::string> LoadBytes(std::string_view name);
};

}  // namespace qb
