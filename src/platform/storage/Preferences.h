// The key-value preferences store: ints, floats and texts by key.
//
// Values are kept in one file in the data folder ("preferences.json") and written through atomically on every
// change, so a crash never loses a value that was set. A missing file starts an empty store; a truncated or
// corrupt one (or one nesting deeper than MaxJsonDepth) is logged, kept aside as
// "preferences.json.corrupt-<unix ms>", and the store starts empty. Entries that cannot be used (of an unknown
// type, or holding a value of another kind) are left out with one line and kept aside together as
// "preferences.json.unreadable-<unix ms>" (KeptAside), so the next write loses none of them; when they cannot
// be kept, nothing is written this run.
// Tests use the in-memory store. A key holds one type at a time; reading it as another type gives the default.
// Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now (every change already does; kept for callers that ask for it explicitly).
    static void Save();

    // Backing: a file (read at once) or memory only. The default is the file in DataFolder::Path(), opened
    // on first use.
    static void UseFile(const std::filesystem::path& file);
    static void UseMemory();
    // Back to the default backing: the data folder's file, opened on next use.
    static void Reset();
};

}  // namespace qb
