// The asset store: the content catalogue, the local cache of downloaded content, and the typed loaders.
//
// Content is found by catalogue key. A key's file is looked up first in the cache (the data folder's
// "content-cache/files", where downloads go; a cached copy counts only when its size matches the catalogue's)
// and then in the content folder shipped with the app. Start-up downloads, one key after another, what neither
// holds, from the remote content location (a RemoteSource, by default the one the catalogue's "remote" names).
//
//   AssetStore store;                                   defaults: ContentFolder::Path(), its catalogue.json,
//                                                       DataFolder::Path()/content-cache, the catalogue's remote
//   store.Initialize();                                 reads the catalogue (Result)
//   co_await store.CheckForCatalogueUpdates();          whether the remote holds a newer catalogue (Result<bool>)
//   co_await store.UpdateCatalogues();                  applies it; the keys it added (Result)
//   store.GetDownloadSize(key);                         what downloading the key would fetch (Result)
//   co_await store.Download(key);                       fetches the key's file into the cache (Result)
//   store.LoadJson(key) / LoadText / LoadTemplate / LoadSpriteAtlas / LoadSoundClip      typed loads (Result)
//
// JSON tables, the load the data tables use:
//   Result<nlohmann::ordered_json> table = store.LoadJson("SkinConfig");
//   if (!table) { log table.ErrorMessage(); keep going without it; }
// The value is a fresh parse each call (member order kept as written); callers keep what they need. Game code
// normally goes through quorble::AddressablesManager::Load<T>, which caches per type and key.
//
// Failures are Result errors with a message naming the key (an unknown key, a missing or unreadable file, text
// that is not JSON, a kind other than the one asked for, a truncated download); the store itself logs only
// warnings about damaged content it skips (catalogue entries, atlas sprites, a kept catalogue update). Shipped files are taken as they are; an update that changes an asset gives it
// a new file name, so an older shipped copy is never mistaken for it.
//
// Lifetime: the store must outlive the tasks it returns (hold it by shared_ptr across awaits). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Catalogue.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/RemoteSource.h"
#include "platform/base/Result.h"
#include "platform/tasks/Task.h"

namespace qb {

struct AssetStoreDef {
    std::filesystem::path contentFolder;   // empty: ContentFolder::Path()
    std::filesystem::path catalogueFile;   // empty: <contentFolder>/catalogue.json
    std::filesystem::path cacheFolder;     // empty: DataFolder::Path() / "content-cache"
    std::shared_ptr<RemoteSource> remote;  // null: the one the catalogue's "remote" setting names (if any)
};

// What downloading a key would fetch: `needed` when no local copy exists; `bytes` as the catalogue gives it.
struct DownloadSize {
    std::int64_t bytes = 0;
    bool needed = false;
};

// Downloads of this store's life so far.
struct DownloadCounts {
    int downloaded = 0;      // keys fetched and written to the cache
    int failed = 0;          // keys whose download failed
    std::int64_t bytes = 0;  // bytes written to the cache
};

class AssetStore {
public:
    explicit AssetStore(AssetStoreDef def = {});

    // Reads the catalogue, then merges the update an earlier run kept in the cache (a corrupt one is logged
    // and dropped). An error leaves the store uninitialised: every key is then unknown.
    Result<void> Initialize();
    bool IsInitialized() const { return initialized_; }

    const Catalogue& GetCatalogue() const { return catalogue_; }
    // Every key, in catalogue order.
    std::vector<std::string> Keys() const;
    bool Contains(std::string_view key) const { return catalogue_.Contains(key); }
    const CatalogueEntry* Find(std::string_view key) const { return catalogue_.Find(key); }
    // The remote in use, or null when downloads are off.
    const std::shared_ptr<RemoteSource>& Remote() const { return remote_; }

    // Fetches the remote's "catalogue.json": true when it differs from the one last applied. No remote: false.
    Task<Result<bool>> CheckForCatalogueUpdates();
    // Applies the catalogue found by the last check: keeps it in the cache, merges it (entries of known keys
    // are replaced, new keys appended) and returns the new keys. Without a pending update: no keys.
    Task<Result<std::vector<std::string>>> UpdateCatalogues();

    Result<DownloadSize> GetDownloadSize(std::string_view key) const;
    // Fetches the key's file from the remote into the cache; a copy whose size differs from the catalogue's
    // is refused. A key with a local copy already is not fetched again (success).
    Task<Result<void>> Download(std::string key);
    const DownloadCounts& Counts() const { return counts_; }

    // Where the key's file is now (cache, then content folder), or an error when it is on neither.
    Result<std::filesystem::path> Locate(std::string_view key) const;

    // Typed loads; each re-reads the file. The entry's kind must match (LoadText takes "text" and "json").
    Result<nlohmann::ordered_json> LoadJson(std::string_view key) const;
    Result<std::string> LoadText(std::string_view key) const;
    Result<TemplateAsset> LoadTemplate(std::string_view key) const;
    Result<SpriteAtlasData> LoadSpriteAtlas(std::string_view key) const;
    Result<SoundClipData> LoadSoundClip(std::string_view key) const;

    const std::filesystem::path& ContentRoot() const { return contentFolder_; }
    const std::filesystem::path& CacheRoot() const { return cacheFolder_; }

private:
    Result<const CatalogueEntry*> EntryOfKind(std::string_view key, std::initializer_list<AssetKind> kinds) const;
    Result<std::string> ReadEntryFile(const CatalogueEntry& entry) const;
    std::optional<std::filesystem::path> CachedCopy(const CatalogueEntry& entry) const;
    std::optional<std::filesystem::path> ShippedCopy(const CatalogueEntry& entry) const;
    std::filesystem::path CatalogueUpdateFile() const;

    std::filesystem::path contentFolder_;
    std::filesystem::path catalogueFile_;
    std::filesystem::path cacheFolder_;
    std::shared_ptr<RemoteSource> remote_;
    bool remoteGiven_ = false;
    Catalogue catalogue_;
    std::string appliedRemoteCatalogue_;        // text of the last update applied (cache), for the check
    std::optional<std::string> pendingUpdate_;  // text found by the last check, not yet applied
    DownloadCounts counts_;
    bool initialized_ = false;
};

}  // namespace qb
