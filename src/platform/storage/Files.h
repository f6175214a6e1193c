// Whole-file reads and writes. Writes are atomic: a temporary file beside the target is written, flushed and
// renamed over it, so a crash leaves either the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace qb::files {

// The whole file as bytes; an error when it is missing or unreadable.
Result<std::string> ReadAll(const std::filesystem::path& path);
// How far a write goes before it returns. Flushed: the bytes are with the operating system before the rename,
// so a crash of the game leaves the old file or the new one; this is what the frame loop can afford (an fsync
// costs milliseconds on phones). Synced: also forced to the storage device, surviving a power cut.
enum class Durability { Flushed, Synced };

// Replaces the file's contents atomically, creating parent folders as needed.
Result<void> WriteAllAtomic(const std::filesystem::path& path, std::string_view bytes,
                            Durability durability = Durability::Flushed);
bool Exists(const std::filesystem::path& path);
// Removes the file if present; an error only when it exists and cannot be removed.
Result<void> Remove(const std::filesystem::path& path);
// Renames `from` to `to`, replacing `to`.
Result<void> Rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the temporary files that interrupted atomic writes left in the folder and its subfolders (links are
// not followed): those of a process that no longer runs, and any older than ten minutes. Only names this
// module's writer makes are touched. Gives how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace qb::files
