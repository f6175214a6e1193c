// The content catalogue: text keys mapped to content files, their kinds and sizes.
//
// The file (content/catalogue.json) reads:
//   {
//     "remote": "",                         where start-up downloads what the local cache lacks ("" for none):
//                                           a folder, relative to the content folder or absolute
//     "entries": [
//       {"key": "SkinConfig", "kind": "json", "file": "tables/SkinConfig.json", "size": 2048},
//       {"key": "Arena_01", "kind": "template", "template": "Arena_01"},
//       ...
//     ]
//   }
// Kinds: "json" (a JSON table), "template" (a qb::Templates builder, named by "template", else the key; a
// "file" is optional and is what the builder reads), "sprite_atlas" (an atlas description), "sound" (a clip's
// bytes), "text". "file" is a path relative to the content folder (and to the cache and the remote). "size" is
// the file's size in bytes; it is what a download reports and what a downloaded or cached copy must match
// (absent or 0: unknown, not checked).
//
// Parsing keeps what it can: a text that is not JSON, or whose top level is not an object with an "entries"
// array, is an error; a bad entry (no key, an unknown kind, a file path outside the folder, a negative size,
// a key seen before) is skipped with a warning naming it. Entries keep the file's order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace qb {

enum class AssetKind { Json, Template, SpriteAtlas, Sound, Text };

// The catalogue's word for a kind ("json", "template", "sprite_atlas", "sound", "text").
const char* ToString(AssetKind kind);

struct CatalogueEntry {
    std::string key;
    AssetKind kind = AssetKind::Json;
    std::string file;          // relative path; empty only for a template without a content file
    std::int64_t size = 0;     // bytes; 0: unknown
    std::string templateName;  // templates: the builder's name
};

class Catalogue {
public:
    // Parses catalogue text; `origin` names it in messages (a path or "remote catalogue").
    static Result<Catalogue> Parse(std::string_view text, std::string_view origin);
    // Reads and parses a catalogue file.
    static Result<Catalogue> Load(const std::filesystem::path& file);

    const std::vector<CatalogueEntry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    // The entry for a key, or null; valid until the catalogue changes.
    const CatalogueEntry* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The "remote" setting as written ("" for none).
    const std::string& RemoteLocation() const { return remote_; }

    // Merges a newer catalogue: entries of known keys are replaced in place, new keys are appended.
    // Returns the keys that were new, in the newer catalogue's order.
    std::vector<std::string> Merge(const Catalogue& newer);

private:
    std::vector<CatalogueEntry> entries_;
    std::string remote_;
};

}  // namespace qb
