// The content folder: where the content shipped with the app (content/) is found at run time.
//
//   ContentFolder::Path()      the folder: the path set with SetPath, else the "content" folder found beside
//                              the program (ProgramFolder::FindBeside: an installed copy has it next to the
//                              program, a build tree one level up, where configuring links the source's
//                              content/), else where an installed copy would have it
//   ContentFolder::SetPath(p)  points it elsewhere (the program's --content, tests)
//   ContentFolder::Reset()     back to discovery at the next Path()
// No path of the source tree is built into the program: a moved or installed copy finds its own content.
//
// Paths of content files are relative to this folder and checked by ContentFolder::Resolve, so a catalogue or
// a caller can never reach outside it. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qb {

class ContentFolder {
public:
    static constexpr std::string_view FolderName = "content";
    static constexpr std::string_view CatalogueName = "catalogue.json";  // the shipped catalogue, at the top

    static const std::filesystem::path& Path();
    static void SetPath(const std::filesystem::path& path);
    static void Reset();

    // `relative` below `root`, or nothing when it is empty, absolute, or climbs out with "..".
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relative);
    // Whether `relative` is a safe path below a folder (the test Resolve applies).
    static bool IsSafeRelativePath(std::string_view relative);
};

}  // namespace qb
