// The preferences store: values in memory, written through to a JSON file on every change.
//
// File shape: one object, each key mapping to {"type": "int" | "float" | "string", "value": ...}; the type is
// kept so ints stay ints. Floats that JSON cannot hold (NaN, infinities) are written as the texts "NaN",
// "Infinity" and "-Infinity".
#include "platform/storage/Preferences.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/base/Assert.h"
#include "platform/base/OutsideInput.h"
#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeptAside.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

enum class Backing { DataFolderFile, File, Memory };

struct PreferencesState {
    Backing backing = Backing::DataFolderFile;
    bool opened = false;
    std::filesystem::path file;
    // False when a bad file could not be moved aside: writing over it would destroy the only copy.
    bool writable = true;
    // Changes not on disk yet; a failed write is tried again on the next change.
    bool unsaved = false;
    std::map<std::string, Value, std::less<>> values;
};

PreferencesState& State() {
    static PreferencesState state;
    return state;
}

const char* TypeName(const Value& value) {
    switch (value.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

Json EncodeFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The float's shortest text, so 0.1f reads "0.1" in the file rather than its widened double digits.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    const double shortest = std::strtod(std::string(text, end).c_str(), nullptr);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

Json Encode(const Value& value) {
    switch (value.index()) {
        case 0: return std::get<int>(value);
        case 1: return EncodeFloat(std::get<float>(value));
        default: return std::get<std::string>(value);
    }
}

// The value of one file entry, or nullopt with `reason` saying what is wrong with it.
std::optional<Value> Decode(const Json& entry, std::string& reason) {
    if (!entry.is_object()) {
        reason = Format("a JSON {0} instead of an object with \"type\" and \"value\"", entry.type_name());
        return std::nullopt;
    }
    const auto type = entry.find("type");
    const auto value = entry.find("value");
    if (type == entry.end() || !type->is_string()) {
        reason = "no \"type\" text";
        return std::nullopt;
    }
    if (value == entry.end()) {
        reason = "no \"value\"";
        return std::nullopt;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "int") {
        if (value->is_number_unsigned()) {
            const auto v = value->get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        } else if (value->is_number_integer()) {
            const auto v = value->get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        } else {
            reason = Format("an int holding a JSON {0}", value->type_name());
            return std::nullopt;
        }
        reason = "an int out of range";
        return std::nullopt;
    }
    if (name == "float") {
        if (value->is_number()) {
            // Up to half a step past the largest float still rounds to it (the shortest text of the largest
            // float is a little above it).
            const double v = value->get<double>();
            const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
            if (std::fabs(v) < limit) return static_cast<float>(v);
            reason = "a float out of range";
            return std::nullopt;
        }
        if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
            if (text == "Infinity") return std::numeric_limits<float>::infinity();
            if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
        }
        reason = Format("a float holding a JSON {0}", value->type_name());
        return std::nullopt;
    }
    if (name == "string") {
        if (value->is_string()) return value->get<std::string>();
        reason = Format("a string holding a JSON {0}", value->type_name());
        return std::nullopt;
    }
    reason = Format("unknown type \"{0}\"", QuoteForLog(name));
    return std::nullopt;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::filesystem::path candidate;
    // Never over an earlier copy: step to the next free millisecond (bounded, so this cannot hang).
    for (int tries = 0; tries < 1000; ++tries, ++ms) {
        candidate = file;
        candidate += Format(".corrupt-{0}", static_cast<long long>(ms));
        if (!files::Exists(candidate)) break;
    }
    return candidate;
}

// Moves a bad file out of the way so the store can start empty without destroying what was in it.
void SetAside(PreferencesState& s, const std::string& problem) {
    const std::filesystem::path aside = AsideName(s.file);
    if (Result<void> moved = files::Rename(s.file, aside); !moved) {
        s.writable = false;
        Log::Error("Preferences: {0} {1} and cannot be kept aside ({2}); starting empty, changes are not saved",
                   s.file.string(), problem, moved.ErrorMessage());
        return;
    }
    Log::Error("Preferences: {0} {1}; kept aside as {2}, starting empty", s.file.string(), problem,
               aside.filename().string());
}

// Entries that cannot be used go to a copy of their own, so the next write (which leaves them out) loses
// nothing; one line names the first.
void KeepEntriesAside(PreferencesState& s, const Json& entries, const std::string& first) {
    const std::string more = entries.size() > 1 ? Format(" and {0} more", entries.size() - 1) : std::string();
    Result<std::filesystem::path> kept =
        KeptAside::Write(s.file, entries.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    if (!kept) {
        s.writable = false;
        Log::Error("Preferences: skipped {0} in {1}{2} and cannot keep them aside ({3}); changes are not saved", first,
                   s.file.string(), more, kept.ErrorMessage());
        return;
    }
    Log::Warning("Preferences: skipped {0} in {1}{2}; kept aside as {3}", first, s.file.string(), more,
                 kept.Value().filename().string());
}

void Load(PreferencesState& s) {
    s.values.clear();
    s.writable = true;
    s.unsaved = false;
    if (!files::Exists(s.file)) return;  // first run
    Result<std::string> bytes = files::ReadAll(s.file);
    if (!bytes) {
        SetAside(s, Format("cannot be read ({0})", bytes.ErrorMessage()));
        return;
    }
    if (JsonNestsDeeperThan(bytes.Value(), MaxJsonDepth)) {
        SetAside(s, Format("nests deeper than {0} levels", MaxJsonDepth));
        return;
    }
    Json doc;
    try {
        doc = Json::parse(bytes.Value());
    } catch (const Json::exception& e) {
        SetAside(s, Format("is not valid JSON ({0})", QuoteForLog(e.what(), 200)));
        return;
    }
    if (!doc.is_object()) {
        SetAside(s, Format("holds a JSON {0}, not an object", doc.type_name()));
        return;
    }
    Json unusable = Json::object();
    std::string first;
    for (const auto& item : doc.items()) {
        std::string reason;
        if (std::optional<Value> value = Decode(item.value(), reason)) {
            s.values.insert_or_assign(item.key(), std::move(*value));
        } else {
            if (first.empty()) first = Format("\"{0}\" ({1})", QuoteForLog(item.key()), reason);
            unusable[item.key()] = item.value();
        }
    }
    if (!unusable.empty()) KeepEntriesAside(s, unusable, first);
}

void Write(PreferencesState& s) {
    if (s.backing == Backing::Memory) {
        s.unsaved = false;
        return;
    }
    if (!s.writable) return;
    Json doc = Json::object();
    for (const auto& [key, value] : s.values) doc[key] = Json{{"type", TypeName(value)}, {"value", Encode(value)}};
    // Text that is not UTF-8 was warned about when set; replacing it keeps every other value saveable.
    const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (Result<void> written = files::WriteAllAtomic(s.file, text); !written) {
        Log::Error("Preferences: save failed, values stay in memory: {0}", written.ErrorMessage());
        return;
    }
    s.unsaved = false;
}

PreferencesState& Opened() {
    PreferencesState& s = State();
    if (!s.opened) {
        if (s.backing == Backing::DataFolderFile) s.file = DataFolder::Path() / "preferences.json";
        Load(s);
        s.opened = true;
    }
    return s;
}

void Put(std::string_view key, Value value) {
    PreferencesState& s = Opened();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (it->second == value && !s.unsaved) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    s.unsaved = true;
    Write(s);
}

template <typename T>
const T* Find(std::string_view key) {
    PreferencesState& s = Opened();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    try {
        (void)Json(value).dump();
    } catch (const Json::exception&) {
        Log::Warning(
            "Preferences: the text for \"{0}\" is not valid UTF-8; the file keeps it with replacement "
            "characters",
            key);
    }
    Put(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    PreferencesState& s = Opened();
    return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    PreferencesState& s = Opened();
    auto it = s.values.find(key);
    if (it == s.values.end() && !s.unsaved) return;
    if (it != s.values.end()) s.values.erase(it);
    s.unsaved = true;
    Write(s);
}

void Preferences::DeleteAll() {
    PreferencesState& s = Opened();
    if (s.values.empty() && !s.unsaved) return;
    s.values.clear();
    s.unsaved = true;
    Write(s);
}

void Preferences::Save() {
    PreferencesState& s = Opened();
    s.unsaved = true;
    Write(s);
}

void Preferences::UseFile(const std::filesystem::path& file) {
    QB_ASSERT(!file.empty(), "Preferences::UseFile with an empty path");
    PreferencesState& s = State();
    s = PreferencesState{};
    s.backing = Backing::File;
    s.file = file;
    Load(s);
    s.opened = true;
}

void Preferences::UseMemory() {
    PreferencesState& s = State();
    s = PreferencesState{};
    s.backing = Backing::Memory;
    s.opened = true;
}

void Preferences::Reset() { State() = PreferencesState{}; }

}  // namespace qb
