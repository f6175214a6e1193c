// The asset store: catalogue, cache, downloads and typed loads.
#include "platform/assets/AssetStore.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentFolder.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Maps catalogue keys to files on disk and turns those files into typed values, fetching absent
// ones from a remote source. Initialize has to succeed first, since lookups go through the
// catalogue it fills. The typed loads check the entry's kind and then read through Locate, which
// prefers a downloaded copy to a shipped one, so a finished Download is picked up by the next
// load. Catalogue updates take two steps that share pendingUpdate_: CheckForCatalogueUpdates
// stores the fetched text there, and UpdateCatalogues takes it out, keeps it on disk and merges
// it.
constexpr const char* kRemoteCatalogue = "catalogue.json";

// Gives no value for a missing path, a folder or a failed query. The error_code overloads report
// failure without throwing.
std::optional<std::int64_t> RegularFileSize(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // On failure file_size returns the largest unsigned value, so `ec` must be tested before the
    // cast, which would turn it into -1.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

bool KindIn(AssetKind kind, std::initializer_list<AssetKind> kinds) {
    for (AssetKind k : kinds)
        if (k == kind) return true;
    return false;
}

Result<nlohmann::ordered_json> ParseJson(const std::string& text, std::string_view key) {
    auto parsed = qb::json::Parse(text);
    if (!parsed) return Error{Format("asset '{0}': not valid JSON ({1})", key, parsed.ErrorMessage())};
    return std::move(parsed).Value();
}

}  // namespace

// Members are initialised in the order the class declares them, and two of them depend on it:
// catalogueFile_ reads contentFolder_, and remoteGiven_ reads remote_ after the move. Reordering
// the fields in the header would break this.
AssetStore::AssetStore(AssetStoreDef def)
    : contentFolder_(def.contentFolder.empty() ? ContentFolder::Path() : def.contentFolder),
      catalogueFile_(def.catalogueFile.empty() ? contentFolder_ / ContentFolder::CatalogueName : def.catalogueFile),
      cacheFolder_(def.cacheFolder.empty() ? DataFolder::Path() / "content-cache" : def.cacheFolder),
      remote_(std::move(def.remote)),
      remoteGiven_(remote_ != nullptr) {}

std::filesystem::path AssetStore::CatalogueUpdateFile() const { return cacheFolder_ / "catalogue.json"; }

Result<void> AssetStore::Initialize() {
    // Clearing the old state first means that a repeated call which fails does not leave the
    // previous entries in use.
    initialized_ = false;
    catalogue_ = Catalogue();
    auto loaded = Catalogue::Load(catalogueFile_);
    if (!loaded) return Error{loaded.ErrorMessage()};
    catalogue_ = std::move(loaded).Value();
    // The remote's location comes from the catalogue, so it can only be made after loading. It is
    // read before the kept update is merged, so the catalogue file's own setting decides. A source
    // passed to the constructor is left in place.
    if (!remoteGiven_) remote_ = MakeRemoteSource(catalogue_.RemoteLocation(), contentFolder_);

    // An update applied by an earlier run stays in force until the remote has a newer one.
    const std::filesystem::path updateFile = CatalogueUpdateFile();
    if (files::Exists(updateFile)) {
        auto text = files::ReadAll(updateFile);
        // A failed read is turned into a failed parse result, so both faults reach the one branch
        // that logs and removes the file. Start-up still succeeds without the update.
        auto update =
            text ? Catalogue::Parse(text.Value(), updateFile.string()) : Result<Catalogue>(Error{text.ErrorMessage()});
        if (update) {
            catalogue_.Merge(update.Value());
            appliedRemoteCatalogue_ = text.Value();
        } else {
            Log::Warning("Assets: dropping the kept catalogue update: {0}", update.ErrorMessage());
            (void)files::Remove(updateFile);
        }
    }
    initialized_ = true;
    return Success();
}

std::vector<std::string> AssetStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(catalogue_.Size());
    for (const CatalogueEntry& e : catalogue_.Entries()) keys.push_back(e.key);
    return keys;
}

Task<Result<bool>> AssetStore::CheckForCatalogueUpdates() {
    // Dropping the earlier find first means that a check which fails or finds nothing new leaves
    // UpdateCatalogues nothing to apply.
    pendingUpdate_.reset();
    if (!initialized_) co_return Result<bool>(Error{"the catalogue is not initialised"});
    std::shared_ptr<RemoteSource> remote = remote_;  // kept alive across the fetch
    if (!remote) co_return Result<bool>(false);
    Result<std::string> fetched = co_await remote->Fetch(kRemoteCatalogue);
    if (!fetched) co_return Result<bool>(Error{Format("remote catalogue: {0}", fetched.ErrorMessage())});
    // The texts are compared byte for byte, so a change in spacing alone also counts as a new
    // catalogue.
    if (fetched.Value() == appliedRemoteCatalogue_) co_return Result<bool>(false);
    // Before any update has been applied there is no text to compare with, so a remote that merely
    // holds the shipped catalogue is recognised here. If the shipped file cannot be read, the
    // fetched text counts as new.
    auto shipped = files::ReadAll(catalogueFile_);
    if (shipped && shipped.Value() == fetched.Value()) co_return Result<bool>(false);
    pendingUpdate_ = std::move(fetched).Value();
    co_return Result<bool>(true);
}

Task<Result<std::vector<std::string>>> AssetStore::UpdateCatalogues() {
    using Keys = std::vector<std::string>;
    if (!pendingUpdate_) co_return Result<Keys>(Keys{});
    // Moving the string out leaves the optional still holding a value, hence the reset after it. A
    // second call then returns no keys, and text that fails to parse is not tried again until
    // another check finds it.
    std::string text = std::move(*pendingUpdate_);
    pendingUpdate_.reset();
    auto update = Catalogue::Parse(text, "remote catalogue");
    if (!update) co_return Result<Keys>(Error{update.ErrorMessage()});
    // Kept first, so a crash after the merge still finds it at the next start.
    auto kept = files::WriteAllAtomic(CatalogueUpdateFile(), text);
    if (!kept) Log::Warning("Assets: the catalogue update is applied for this run only: {0}", kept.ErrorMessage());
    // Recorded even when the file could not be written, so later checks in this run do not report
    // the same text again.
    appliedRemoteCatalogue_ = text;
    co_return Result<Keys>(catalogue_.Merge(update.Value()));
}

std::optional<std::filesystem::path> AssetStore::CachedCopy(const CatalogueEntry& entry) const {
    auto path = ContentFolder::Resolve(cacheFolder_ / "files", entry.file);
    if (!path) return std::nullopt;
    auto size = RegularFileSize(*path);
    if (!size) return std::nullopt;
    // A catalogue size of 0 turns the comparison off and any cached file is accepted. With a size
    // of 2048, a cached file of 1500 bytes counts as absent: Locate falls back to the shipped
    // copy, and Download fetches again if there is none.
    if (entry.size > 0 && *size != entry.size) return std::nullopt;  // a stale or damaged download
    return path;
}

std::optional<std::filesystem::path> AssetStore::ShippedCopy(const CatalogueEntry& entry) const {
    auto path = ContentFolder::Resolve(contentFolder_, entry.file);
    if (!path || !RegularFileSize(*path)) return std::nullopt;
    return path;
}

Result<DownloadSize> AssetStore::GetDownloadSize(std::string_view key) const {
    const CatalogueEntry* entry = catalogue_.Find(key);
    if (!entry) return Error{Format("asset '{0}': not in the catalogue", key)};
    // An entry without a file has nothing to fetch, so it gets the same answer as one with a local
    // copy. When a fetch is needed, `bytes` can still be 0 if the catalogue gives no size, so
    // callers should test `needed`.
    if (entry->file.empty() || CachedCopy(*entry) || ShippedCopy(*entry)) return DownloadSize{};
    return DownloadSize{entry->size, true};
}

// The key is taken by value because the coroutine still uses it after the await, when a view of
// the caller's string might no longer be valid.
Task<Result<void>> AssetStore::Download(std::string key) {
    const CatalogueEntry* found = catalogue_.Find(key);
    if (!found) co_return Result<void>(Error{Format("asset '{0}': not in the catalogue", key)});
    if (found->file.empty() || CachedCopy(*found) || ShippedCopy(*found)) co_return Success();
    const CatalogueEntry entry = *found;  // the catalogue may change while the fetch is awaited
    std::shared_ptr<RemoteSource> remote = remote_;
    // An unknown key returns above without being counted, while a missing remote counts as a
    // failed download, like the later failures.
    if (!remote) {
        ++counts_.failed;
        co_return Result<void>(Error{Format("asset '{0}': no remote content location to download from", key)});
    }
    Result<std::string> bytes = co_await remote->Fetch(entry.file);
    if (!bytes) {
        ++counts_.failed;
        co_return Result<void>(Error{Format("asset '{0}': {1}", key, bytes.ErrorMessage())});
    }
    const auto got = static_cast<std::int64_t>(bytes.Value().size());
    // Checked before anything is written, so a short download never reaches the cache: 900 bytes
    // for an entry of 1000 is an error. A catalogue size of 0 accepts any length.
    if (entry.size > 0 && got != entry.size) {
        ++counts_.failed;
        co_return Result<void>(
            Error{Format("asset '{0}': downloaded {1} bytes, the catalogue says {2}", key, got, entry.size)});
    }
    auto target = ContentFolder::Resolve(cacheFolder_ / "files", entry.file);
    auto written = files::WriteAllAtomic(*target, bytes.Value());
    if (!written) {
        ++counts_.failed;
        co_return Result<void>(Error{Format("asset '{0}': {1}", key, written.ErrorMessage())});
    }
    // Counted only once the file is written, and with the bytes received, not the size in the
    // catalogue.
    ++counts_.downloaded;
    counts_.bytes += got;
    co_return Success();
}

Result<std::filesystem::path> AssetStore::Locate(std::string_view key) const {
    const CatalogueEntry* entry = catalogue_.Find(key);
    if (!entry) return Error{Format("asset '{0}': not in the catalogue", key)};
    if (entry->file.empty()) return Error{Format("asset '{0}': the entry names no file", key)};
    if (auto cached = CachedCopy(*entry)) return *cached;
    if (auto shipped = ShippedCopy(*entry)) return *shipped;
    return Error{Format("asset '{0}': file {1} is missing", key, entry->file)};
}

// The returned pointer refers to an entry inside the catalogue, so it should not be held across an
// Initialize or UpdateCatalogues call. The loaders below use it at once and never await.
Result<const CatalogueEntry*> AssetStore::EntryOfKind(std::string_view key,
                                                      std::initializer_list<AssetKind> kinds) const {
    const CatalogueEntry* entry = catalogue_.Find(key);
    if (!entry) return Error{Format("asset '{0}': not in the catalogue", key)};
    if (!KindIn(entry->kind, kinds)) return Error{Format("asset '{0}': it is a {1} entry", key, ToString(entry->kind))};
    return entry;
}

Result<std::string> AssetStore::ReadEntryFile(const CatalogueEntry& entry) const {
    auto path = Locate(entry.key);
    if (!path) return Error{path.ErrorMessage()};
    auto bytes = files::ReadAll(path.Value());
    if (!bytes) return Error{Format("asset '{0}': {1}", entry.key, bytes.ErrorMessage())};
    return std::move(bytes).Value();
}

Result<nlohmann::ordered_json> AssetStore::LoadJson(std::string_view key) const {
    auto entry = EntryOfKind(key, {AssetKind::Json});
    if (!entry) return Error{entry.ErrorMessage()};
    auto text = ReadEntryFile(*entry.Value());
    if (!text) return Error{text.ErrorMessage()};
    return ParseJson(text.Value(), key);
}

Result<std::string> AssetStore::LoadText(std::string_view key) const {
    auto entry = EntryOfKind(key, {AssetKind::Text, AssetKind::Json});
    if (!entry) return Error{entry.ErrorMessage()};
    return ReadEntryFile(*entry.Value());
}

Result<TemplateAsset> AssetStore::LoadTemplate(std::string_view key) const {
    auto entry = EntryOfKind(key, {AssetKind::Template});
    if (!entry) return Error{entry.ErrorMessage()};
    const CatalogueEntry& e = *entry.Value();
    // Templates must be registered before their entries are loaded, because an unknown template
    // name is an error here.
    if (!Templates::Has(e.templateName))
        return Error{Format("asset '{0}': no template named '{1}' is registered", key, e.templateName)};
    TemplateAsset asset{e.key, e.templateName, {}};
    // The file is optional for a template. Without one asset.file stays empty, but a file that is
    // named and cannot be found fails the load.
    if (!e.file.empty()) {
        auto path = Locate(key);
        if (!path) return Error{path.ErrorMessage()};
        asset.file = path.Value();
    }
    return asset;
}

Result<SpriteAtlasData> AssetStore::LoadSpriteAtlas(std::string_view key) const {
    auto entry = EntryOfKind(key, {AssetKind::SpriteAtlas});
    if (!entry) return Error{entry.ErrorMessage()};
    // The path is needed as well as the text, because the atlas data is built with the folder its
    // file was found in, which may be the cache or the content folder.
    auto path = Locate(key);
    if (!path) return Error{path.ErrorMessage()};
    auto text = ReadEntryFile(*entry.Value());
    if (!text) return Error{text.ErrorMessage()};
    auto json = ParseJson(text.Value(), key);
    if (!json) return Error{json.ErrorMessage()};
    return SpriteAtlasData::FromJson(json.Value(), std::string(key), path.Value().parent_path());
}

Result<SoundClipData> AssetStore::LoadSoundClip(std::string_view key) const {
    auto entry = EntryOfKind(key, {AssetKind::Sound});
    if (!entry) return Error{entry.ErrorMessage()};
    auto bytes = ReadEntryFile(*entry.Value());
    if (!bytes) return Error{bytes.ErrorMessage()};
    // The file's bytes are handed over as read, without decoding or checking the sound format.
    return SoundClipData{std::string(key), std::move(bytes).Value()};
}

}  // namespace qb
