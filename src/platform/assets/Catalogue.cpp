// Reading the content catalogue.
#include "platform/assets/Catalogue.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentFolder.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Turns catalogue text into a list of entries with distinct keys, and merges one such list into
// another. Load reads a file and hands its text to Parse, which returns an error only when the
// overall shape is wrong. Each array item goes through ParseEntry, which signals a refusal by an
// empty key. The kind table serves both directions, word to kind and kind to word, so a kind
// without a row here is refused when read and printed as "?".
struct KindName {
    AssetKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {AssetKind::Json, "json"},   {AssetKind::Template, "template"}, {AssetKind::SpriteAtlas, "sprite_atlas"},
    {AssetKind::Sound, "sound"}, {AssetKind::Text, "text"},
};

bool ParseKind(std::string_view text, AssetKind& kind) {
    for (const KindName& k : kKindNames) {
        if (text == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// A missing member and one of another type both give an empty string, so callers need only one
// test.
std::string StringOr(const nlohmann::ordered_json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One entry, or an empty key when it is refused (the reason is logged).
CatalogueEntry ParseEntry(const nlohmann::ordered_json& item, std::size_t index, std::string_view origin) {
    CatalogueEntry entry;
    // Logs before clearing, since the message shows the key; the empty key is what makes Parse
    // drop the entry.
    auto refuse = [&](std::string_view why) {
        Log::Warning("Catalogue {0}: entry {1} ('{2}') skipped: {3}", origin, index, entry.key, why);
        entry.key.clear();
        return entry;
    };
    if (!item.is_object()) return refuse("not an object");
    entry.key = StringOr(item, "key");
    if (entry.key.empty()) return refuse("no key");
    const std::string kind = StringOr(item, "kind");
    if (!ParseKind(kind, entry.kind)) return refuse("unknown kind '" + kind + "'");

    if (auto it = item.find("file"); it != item.end()) {
        if (!it->is_string()) return refuse("\"file\" is not a text");
        entry.file = it->get<std::string>();
        // The path check also rejects an empty string, so a template with "file": "" is refused,
        // while one that leaves "file" out is accepted.
        if (!ContentFolder::IsSafeRelativePath(entry.file)) return refuse("file path outside the content folder");
    }
    if (entry.file.empty() && entry.kind != AssetKind::Template) return refuse("no file");

    if (auto it = item.find("size"); it != item.end()) {
        // The type is tested first because get throws on a value that is not a number. 0 and 2048
        // pass; -1 and a floating-point value are refused.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0) return refuse("size is not a whole number >= 0");
        entry.size = it->get<std::int64_t>();
    }
    if (entry.kind == AssetKind::Template) {
        entry.templateName = StringOr(item, "template");
        if (entry.templateName.empty()) entry.templateName = entry.key;
    }
    return entry;
}

}  // namespace

const char* ToString(AssetKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

Result<Catalogue> Catalogue::Parse(std::string_view text, std::string_view origin) {
    auto parsed = qb::json::Parse(text);
    if (!parsed) return Error{Format("catalogue {0}: not valid JSON ({1})", origin, parsed.ErrorMessage())};
    const nlohmann::ordered_json& json = parsed.Value();
    if (!json.is_object()) return Error{Format("catalogue {0}: the top level is not an object", origin)};
    auto entries = json.find("entries");
    if (entries == json.end() || !entries->is_array())
        return Error{Format("catalogue {0}: no \"entries\" array", origin)};

    Catalogue catalogue;
    if (auto remote = json.find("remote"); remote != json.end()) {
        if (remote->is_string())
            catalogue.remote_ = remote->get<std::string>();
        else
            Log::Warning("Catalogue {0}: \"remote\" is not a text; no remote content location", origin);
    }
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        CatalogueEntry entry = ParseEntry((*entries)[i], i, origin);
        if (entry.key.empty()) continue;
        // Only entries that passed ParseEntry reach this set, so a refused entry does not reserve
        // its key and a later good one with that key is still taken. Among good ones the first
        // wins.
        if (!seen.insert(entry.key).second) {
            Log::Warning("Catalogue {0}: entry {1} ('{2}') skipped: the key is listed twice", origin, i, entry.key);
            continue;
        }
        catalogue.entries_.push_back(std::move(entry));
    }
    return catalogue;
}

Result<Catalogue> Catalogue::Load(const std::filesystem::path& file) {
    auto text = files::ReadAll(file);
    if (!text) return Error{Format("catalogue {0}: {1}", file.string(), text.ErrorMessage())};
    return Parse(text.Value(), file.string());
}

const CatalogueEntry* Catalogue::Find(std::string_view key) const {
    for (const CatalogueEntry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

// Entries A, B merged with B, C become A, the newer B, C, and the result is {"C"}. The remote
// location stays as it was. Appending can move the vector's storage, so pointers from an earlier
// Find must not be used afterwards.
std::vector<std::string> Catalogue::Merge(const Catalogue& newer) {
    std::vector<std::string> added;
    for (const CatalogueEntry& e : newer.entries_) {
        bool replaced = false;
        for (CatalogueEntry& mine : entries_) {
            if (mine.key == e.key) {
                mine = e;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            entries_.push_back(e);
            added.push_back(e.key);
        }
    }
    return added;
}

}  // namespace qb
