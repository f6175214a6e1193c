// DataSave: the services SDK's persistent dictionary of texts, kept encrypted in the preference "_____DataSave".
//
// Stored form: standard Base64 of a 16-byte random IV followed by the AES-128-CBC/PKCS#7 ciphertext of the
// whole dictionary as compact JSON (one object, every value a JSON string; integers as decimal text). The AES
// key is the store key setting (KorvexConfig::storeKey, exactly 16 ASCII characters), never logged.
//
// Loaded once on first use; every set rewrites the whole entry at once with a fresh IV (never batched).
// An unreadable entry (not Base64, another key, not a JSON object, nesting deeper than qb::MaxJsonDepth) is
// logged, its text kept aside once in a file of its own, "<data folder>/_____DataSave.unreadable-<unix ms>"
// (qb::KeptAside; at most its first MiB), the entry removed, and the store starts empty. Members that are not
// texts are skipped the same way: the whole entry kept aside, then written once without them. When the copy
// cannot be made the store stays in memory for the run, so the only copy is never written over. A copy that
// earlier versions kept inside the preferences ("_____DataSave.unreadable") is moved out to such a file on
// first use. A key setting that is not 16 ASCII characters is logged once and the store stays in memory for the
// run (the entry, readable under the right key, is left alone).
// Keys and owners: "Coin", "Exp", "LevelMapCurrent", "HightRecord", "GameData", "SyncedUser" (user record);
// "__..." (offline backend); "saveNotications" (notifications). Static; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex {

class DataSave {
public:
    static constexpr const char* kPreferenceKey = "_____DataSave";
    // Where earlier versions kept a damaged store's text, inside the preferences (moved out on first use).
    static constexpr const char* kUnreadableKey = "_____DataSave.unreadable";

    // The stored text, or `defaultValue` when the key is absent.
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    // The stored text, or nothing when the key is absent.
    static std::optional<std::string> GetString(std::string_view key);
    static bool HasKey(std::string_view key);
    // Adds or replaces the entry, then rewrites the store.
    static void SetString(std::string_view key, std::string_view value);
    // The stored text as a 32-bit decimal integer; `defaultValue` when absent, or (logged) when not an integer.
    static int GetInt(std::string_view key, int defaultValue);
    // Stores the integer's decimal text, then rewrites the store.
    static void SetInt(std::string_view key, int value);
    // Whether the loaded dictionary holds at least one key (any owner's).
    static bool IsFileExists();
    // Removes the preference entry and empties the dictionary.
    static void DeleteAll();

    // Forgets the loaded dictionary: the next use loads the entry again (a new run, tests).
    static void Reset();
};

}  // namespace korvex
