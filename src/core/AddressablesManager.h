// AddressablesManager: the game's front to its content: the start-up download pass and cached loads by key.
//
// Start-up (once per run, before the data tables):
//   co_await AddressablesManager::I()->DoInialize();    reads the catalogue, applies a remote catalogue update,
//                                                       downloads every key the local cache lacks, one after
//                                                       another; never fails toward its caller (errors logged)
//   AddressablesManager::TotalAssets()                  catalogue keys, at least 1
//   AddressablesManager::CurrentLoadedAssets()          keys downloaded in this run
//   AddressablesManager::ProcessedAssets()              keys the download pass has dealt with; equals
//                                                       TotalAssets() once the pass has ended, however it ended
//                                                       (what the splash bar follows)
//
// Loads (after start-up; each type and key is read once per run and cached for the run):
//   auto table = co_await AddressablesManager::I()->Load<nlohmann::ordered_json>("SkinConfig");
//   auto skins = co_await AddressablesManager::I()->Load<SkinConfig>("SkinConfig");   any T a JSON table reads
//       into (qb::AssetLoader: T::FromJson or from_json on nlohmann::ordered_json); createInstance true gives a
//       fresh copy of the cached value, false the cached value itself (shared by every caller)
//   qb::Ref<qb::GameObject> arena = co_await ...->Load<qb::GameObject>("Arena_01", true);  a template's new
//       instance in the current scene (a template key's entry names a qb::Templates builder)
//   auto skin = co_await ...->Load<qb::TemplateAsset>("Skin_03");   the template itself, to build later (its
//       templateName is what qb::UIObject3D::ShowTemplate takes); Load<qb::GameObject> always makes an
//       instance, so asking it for none is a mistake (asserted)
// Load yields nothing (a null pointer or an empty Ref) when the key is not in the catalogue, start-up has not
// read the catalogue, or the file is missing or unreadable; it then logs "<color=red>Failed load KEY addressable
// in device</color>: REASON" (one warning line). Nothing is cached for a failed load, so a later call tries
// again. Callers check the result; they need not log the failure again.
//
// By reference and as a scene (no caller in the game yet):
//   auto skins = co_await ...->Load<SkinConfig>(qb::AssetReference{"SkinConfig"});   the same loads as by key
//       but uncached: each call reads the file again; a template gives its qb::TemplateAsset, never an instance
//   SceneInstance home = co_await ...->LoadScene("Home");   a template key's tree as the scene's content:
//       LoadSceneMode::Single first destroys every root that is not persistent (the singletons stay), Additive
//       keeps them; with activeOnload false the new root waits inactive until home.Activate();
//       `needCheckPreDownload` has no effect. On success "<color=yellow>Completed load scene KEY addressable in
//       device</color>". An empty instance, with "Failed load", when start-up has not read the catalogue or the
//       key cannot be built; a Single load then leaves the scene as it was.
//
// Content locations come from `storeDef` (defaults: the content folder, the data folder's cache, the remote the
// catalogue names); set it before DoInialize. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/SingletonComponent.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"

namespace quorble {

// The full name of a type, namespace included ("quorble::SkinConfig"): the first half of a cache key.
template <typename T>
constexpr std::string_view AssetTypeName() {
    constexpr std::string_view pretty = __PRETTY_FUNCTION__;
    constexpr std::size_t start = pretty.find("T = ") + 4;
    constexpr std::size_t end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
}

// What Load<T> yields: the shared value, or for qb::GameObject the handle of the new instance.
template <typename T>
using AssetLoadResult =
    std::conditional_t<std::is_same_v<T, qb::GameObject>, qb::Ref<qb::GameObject>, std::shared_ptr<T>>;

// How LoadScene treats the objects already in the scene.
enum class LoadSceneMode { Single, Additive };

// What LoadScene yields: the key and the root of the tree it built (empty when the load failed).
struct SceneInstance {
    std::string key;
    qb::Ref<qb::GameObject> root;

    bool IsValid() const { return root.IsValid(); }
    // Makes a root loaded with activeOnload false active.
    void Activate() const {
        if (qb::GameObject* object = root.Get()) object->SetActive(true);
    }
};

class AddressablesManager : public SingletonComponent<AddressablesManager> {
    QB_COMPONENT(AddressablesManager)
public:
    AddressablesManager();

    // Where content comes from; read by DoInialize.
    qb::AssetStoreDef storeDef;

    // The start-up pass (the name is spelled so): catalogue, catalogue update, downloads. Runs once per run.
    qb::Task<void> DoInialize();
    // The download pass over every key, one after another; called by DoInialize.
    qb::Task<void> DownloadAssets();

    // Loads the key as T, cached per type and key for the run (see the top of this file).
    template <typename T>
    qb::Task<AssetLoadResult<T>> Load(std::string key, bool createInstance = false);
    // Loads the referenced entry as T, uncached (see the top of this file).
    template <typename T>
    qb::Task<std::shared_ptr<T>> Load(qb::AssetReference assetReference);
    // Builds a template key's tree as the scene's content (see the top of this file).
    qb::Task<SceneInstance> LoadScene(std::string key, LoadSceneMode loadMode = LoadSceneMode::Single,
                                      bool activeOnload = true, bool needCheckPreDownload = false);

    // Whether the catalogue holds the key.
    bool Contains(std::string_view key) const { return keySet_.contains(std::string(key)); }
    // The catalogue was read.
    bool HasInit() const { return hasInit_; }
    // Every catalogue key, catalogue order (update keys last).
    const std::vector<std::string>& Keys() const { return keys_; }
    // The store behind the front (null before DoInialize), for loads that need no cache.
    const std::shared_ptr<qb::AssetStore>& Store() const { return store_; }

    static int TotalAssets() { return totalAssets_; }
    static int CurrentLoadedAssets() { return currentLoadedAssets_; }
    static int ProcessedAssets() { return processedAssets_; }

private:
    static void LogFailedLoad(const std::string& key, const std::string& reason);
    static void LogCompletedLoad(const std::string& key);
    void AddKey(const std::string& key);
    static void EndDownloadPass() { processedAssets_ = totalAssets_; }

    bool hasInit_ = false;
    bool started_ = false;
    std::vector<std::string> keys_;
    std::unordered_set<std::string> keySet_;
    std::unordered_map<std::string, std::shared_ptr<void>> resourceHandleCached;
    std::shared_ptr<qb::AssetStore> store_;

    // Run-wide counters; a new manager (a new run) starts them again.
    static inline int totalAssets_ = 1;
    static inline int currentLoadedAssets_ = 0;
    static inline int processedAssets_ = 0;
};

template <typename T>
qb::Task<AssetLoadResult<T>> AddressablesManager::Load(std::string key, bool createInstance) {
    constexpr bool isInstance = std::is_same_v<T, qb::GameObject>;
    // A template's loaded value is its description; its copies are new instances.
    using Stored = std::conditional_t<isInstance, qb::TemplateAsset, T>;
    QB_ASSERT(!isInstance || createInstance, "Load<qb::GameObject> makes an instance; load qb::TemplateAsset instead");

    if (!hasInit_ || !store_ || !Contains(key)) {
        LogFailedLoad(key, hasInit_ ? "not in the catalogue" : "the catalogue was not read");
        co_return AssetLoadResult<T>{};
    }
    std::string cacheKey = std::string(AssetTypeName<T>()) + key;
    std::shared_ptr<Stored> loaded;
    if (auto it = resourceHandleCached.find(cacheKey); it != resourceHandleCached.end()) {
        loaded = std::static_pointer_cast<Stored>(it->second);
    } else {
        qb::Result<Stored> result = qb::AssetLoader<Stored>::Load(*store_, key);
        if (!result) {
            LogFailedLoad(key, result.ErrorMessage());
            co_return AssetLoadResult<T>{};
        }
        loaded = std::make_shared<Stored>(std::move(result).Value());
        LogCompletedLoad(key);
        resourceHandleCached[cacheKey] = loaded;
    }
    if constexpr (isInstance) {
        co_return qb::Ref<qb::GameObject>(loaded->Instantiate());
    } else {
        if (createInstance) co_return std::make_shared<T>(*loaded);
        co_return loaded;
    }
}

template <typename T>
qb::Task<std::shared_ptr<T>> AddressablesManager::Load(qb::AssetReference assetReference) {
    static_assert(!std::is_same_v<T, qb::GameObject>,
                  "a reference loads the template itself: ask for qb::TemplateAsset");
    const std::string& key = assetReference.runtimeKey;
    if (!hasInit_ || !store_) {
        LogFailedLoad(key, "the catalogue was not read");
        co_return nullptr;
    }
    qb::Result<T> result = qb::AssetLoader<T>::Load(*store_, key);
    if (!result) {
        LogFailedLoad(key, result.ErrorMessage());
        co_return nullptr;
    }
    LogCompletedLoad(key);
    co_return std::make_shared<T>(std::move(result).Value());
}

}  // namespace quorble
