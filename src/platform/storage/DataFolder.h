// The persistent data folder: where save files, preferences and caches live.
//
//   DataFolder::Path()        the folder, created on first use; by default $XDG_DATA_HOME/quorble, else
//                             ~/.local/share/quorble, else ./quorble-data
//   DataFolder::SetPath(p)    points the folder elsewhere (tests use a temporary folder); creates it
//
// When the folder is first resolved (and at each SetPath), the temporary files of interrupted atomic writes
// left in it are removed (files::RemoveStaleTemporaries).
#pragma once

#include <filesystem>

namespace qb {

class DataFolder {
public:
    static const std::filesystem::path& Path();
    static void SetPath(const std::filesystem::path& path);
    // Back to the default location (the next Path() recomputes it).
    static void Reset();
};

}  // namespace qb
