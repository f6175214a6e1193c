// AdvertiseIdManager: reads the device's advertising identifier for the login (the platform's provider).
// It comes with the SDK's start-up template; the login sends JSON null when no identifier can be read.
#pragma once

#include <optional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class AdvertiseIdManager final : public qb::Component {
    QB_COMPONENT(AdvertiseIdManager)
public:
    AdvertiseIdManager() = default;

    // The cached instance, or the first one found in the scene (then cached); null when there is none.
    static AdvertiseIdManager* Instance();

    // The identifier, or nothing when the platform has none. Logs "Advertising ID: " and
    // "Limit Ad Tracking Enabled: " when one was read. May fault when the platform call fails.
    qb::Task<std::optional<std::string>> GetAdvertisingIdForAndroid();
    // `idfa` unchanged. Nothing calls it.
    static std::string GetAdvertisingIdForIos(const std::string& idfa) { return idfa; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace korvex
