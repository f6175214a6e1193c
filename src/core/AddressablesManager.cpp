// The start-up download pass and the load log lines of the content front.
#include "core/AddressablesManager.h"

#include <exception>

#include "platform/scene/Scene.h"

namespace quorble {

// Runs the start-up pass that reads the catalogue, lists its keys and fetches those not held
// locally, and builds a scene's content from a template key. DoInialize opens the store and fills
// the key list, then hands over to DownloadAssets, which walks a copy of it. Scene loads work only
// once the catalogue has been read. The progress counters are static, so the pass can still close
// them after its manager is gone, and a new manager starts them again at 0 of 1.
AddressablesManager::AddressablesManager() {
    totalAssets_ = 1;
    currentLoadedAssets_ = 0;
    processedAssets_ = 0;
}

void AddressablesManager::LogFailedLoad(const std::string& key, const std::string& reason) {
    // Written whole, not as a pattern: keys may hold braces. One line: the failure and its reason.
    qb::Log::Write(qb::LogLevel::Warning,
                   "<color=red>Failed load " + key + " addressable in device</color>: " + reason);
}

void AddressablesManager::LogCompletedLoad(const std::string& key) {
    qb::Log::Write(qb::LogLevel::Info, "<color=yellow>Completed load " + key + " addressable in device</color>");
}

// Awaits nothing, so the body runs through without another task stepping in between the template
// check and the clear. The key is filled in even when the load fails; callers tell failure by the
// empty root.
qb::Task<SceneInstance> AddressablesManager::LoadScene(std::string key, LoadSceneMode loadMode, bool activeOnload,
                                                       bool /*needCheckPreDownload*/) {
    SceneInstance scene{key, {}};
    if (!hasInit_ || !store_) {
        LogFailedLoad(key, "the catalogue was not read");
        co_return scene;
    }
    // Read before anything is cleared (it checks that the builder exists), so a key that cannot be built
    // leaves the scene as it was.
    qb::Result<qb::TemplateAsset> description = store_->LoadTemplate(key);
    if (!description) {
        LogFailedLoad(key, description.ErrorMessage());
        co_return scene;
    }
    if (loadMode == LoadSceneMode::Single) qb::Scene::Current().ClearNonPersistent();
    qb::GameObject* root = description.Value().Instantiate();
    if (root == nullptr) {
        LogFailedLoad(key, "the template '" + description.Value().templateName + "' built nothing");
        co_return scene;
    }
    if (!activeOnload) root->SetActive(false);
    scene.root = root;
    qb::Log::Write(qb::LogLevel::Info, "<color=yellow>Completed load scene " + key + " addressable in device</color>");
    co_return scene;
}

void AddressablesManager::AddKey(const std::string& key) {
    // The set refuses duplicates and the vector keeps first-seen order: A, B followed by an update
    // with B, C gives A, B, C, so the total counts B once.
    if (keySet_.insert(key).second) keys_.push_back(key);
}

qb::Task<void> AddressablesManager::DoInialize() {
    if (started_) {
        qb::Log::Warning("AddressablesManager: DoInialize runs once per run; this call does nothing");
        co_return;
    }
    // Set before the first await, so a second call made while this one waits is turned away too.
    started_ = true;
    qb::Ref<AddressablesManager> self(this);
    // Held by the pass itself, so the store outlives a manager destroyed while a fetch is awaited.
    auto store = std::make_shared<qb::AssetStore>(storeDef);
    store_ = store;
    try {
        qb::Result<void> init = store->Initialize();
        if (!init) {
            qb::Log::Error("AddressablesManager: the catalogue could not be read: {0}", init.ErrorMessage());
            EndDownloadPass();
            co_return;
        }
        // From here loads by key work, even while the downloads below are still running.
        hasInit_ = true;
        for (const std::string& key : store->Keys()) AddKey(key);

        qb::Result<bool> check = co_await store->CheckForCatalogueUpdates();
        // The manager may have been destroyed during the await, so self is tested before any
        // member is touched. EndDownloadPass is static and needs no object.
        if (!self) {
            EndDownloadPass();
            co_return;
        }
        if (!check) {
            qb::Log::Warning("AddressablesManager: the catalogue update check failed: {0}", check.ErrorMessage());
        } else if (check.Value()) {
            qb::Log::Info("<color=green>Addressables need to be updated</color>");
            qb::Result<std::vector<std::string>> added = co_await store->UpdateCatalogues();
            if (!self) {
                EndDownloadPass();
                co_return;
            }
            if (added) {
                for (const std::string& key : added.Value()) AddKey(key);
                qb::Log::Info("<color=green>Addressables has been updated</color>");
            } else {
                qb::Log::Warning("AddressablesManager: the catalogue update failed: {0}", added.ErrorMessage());
            }
        }
        // Counted after the update's keys are in and before the walk starts. An empty catalogue
        // gives 1, so a progress ratio never divides by zero.
        totalAssets_ = keys_.empty() ? 1 : static_cast<int>(keys_.size());
        co_await DownloadAssets();
    } catch (const std::exception& e) {
        qb::Log::Error("AddressablesManager: start-up stopped: {0}", e.what());
    }
    EndDownloadPass();
}

qb::Task<void> AddressablesManager::DownloadAssets() {
    qb::Ref<AddressablesManager> self(this);
    std::shared_ptr<qb::AssetStore> store = store_;
    if (!store) {
        EndDownloadPass();
        co_return;
    }
    const std::vector<std::string> keys = keys_;  // an update during the pass does not move the walk
    processedAssets_ = 0;
    for (const std::string& key : keys) {
        qb::Result<qb::DownloadSize> size = store->GetDownloadSize(key);
        if (size && size.Value().needed) {
            qb::Result<void> done = co_await store->Download(key);
            if (!self) break;
            if (done) {
                ++currentLoadedAssets_;
                qb::Log::Write(qb::LogLevel::Info, "<color=blue>Completed download " + key + "</color>");
            } else {
                qb::Log::Write(qb::LogLevel::Info, "<color=red>Failed to download " + key + " in addressable</color>");
                qb::Log::Warning("AddressablesManager: {0}", done.ErrorMessage());
            }
        }
        // Cached, failed and downloaded keys all count here: with 5 keys, 3 held locally and 1
        // failing, processed ends at 5 and loaded at 1.
        ++processedAssets_;
    }
    EndDownloadPass();
}

}  // namespace quorble
