// Copies of outside input that could not be used, kept beside what they were read for: nothing of them is
// lost, and nothing damaged is read a second time.
//
//   KeptAside::Move(path)           renames whatever is at the path (a file, a folder, a link) aside
//   KeptAside::Write(path, bytes)   writes the bytes aside, for input that lived inside another file
//
// The copy is named "<path>.unreadable-<unix ms>" ("-1", "-2", ... appended when that name is taken). Of the
// copies of one path only the newest KeepNewest stay: each keep removes the older ones. Both give the copy's
// path, or the error (the caller logs it; nothing here logs). Main thread only.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace qb {

class KeptAside {
public:
    static constexpr int KeepNewest = 5;

    static Result<std::filesystem::path> Move(const std::filesystem::path& path);
    static Result<std::filesystem::path> Write(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace qb
