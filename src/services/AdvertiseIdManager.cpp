// Reading the advertising identifier through the platform's device layer.
#include "services/AdvertiseIdManager.h"

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace korvex {

namespace {
qb::Ref<AdvertiseIdManager>& Cached() {
    static qb::Ref<AdvertiseIdManager> cached;
    return cached;
}
}  // namespace

AdvertiseIdManager* AdvertiseIdManager::Instance() {
    if (AdvertiseIdManager* cached = Cached().Get()) return cached;
    qb::Scene* scene = qb::Scene::CurrentOrNull();
    AdvertiseIdManager* found = scene ? scene->FindObjectOfType<AdvertiseIdManager>() : nullptr;
    Cached() = found;
    return found;
}

void AdvertiseIdManager::Awake() {
    if (!Cached().Get()) Cached() = this;
}

void AdvertiseIdManager::OnDestroy() {
    if (Cached().Get() == this) Cached().Reset();
}

qb::Task<std::optional<std::string>> AdvertiseIdManager::GetAdvertisingIdForAndroid() {
    std::string id = qb::Device::AdvertisingId();
    if (id.empty()) co_return std::nullopt;
    qb::Log::Info("Advertising ID: {0}", id);
    // The desktop provider has no limit flag: it reads as not limited. The flag is only logged, never sent.
    qb::Log::Info("Limit Ad Tracking Enabled: {0}", false);
    co_return id;
}

}  // namespace korvex
