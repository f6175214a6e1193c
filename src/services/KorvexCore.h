// KorvexCore: the services SDK's persistent core object. Its start-up hook builds the template "KorvexPlugin"
// (KorvexCore, the HTTP client KorvexHttpSupport and the advertising-id reader AdvertiseIdManager), kept
// across scene loads, and in debug mode a log console. Whenever the application regains focus and a user
// record exists, it re-reads the money balance (not awaited). Main thread only.
#pragma once

#include "platform/scene/Component.h"

namespace korvex {

class KorvexCore final : public qb::Component {
    QB_COMPONENT(KorvexCore)
public:
    KorvexCore() = default;

    static constexpr const char* kTemplateName = "KorvexPlugin";
    // The in-game log console's template, made in debug mode when it is registered.
    static constexpr const char* kLogConsoleTemplateName = "LogConsole";

    static KorvexCore* Instance();
    // Registers and builds "KorvexPlugin" (once; a second call while it lives does nothing).
    static void InitializeOnLoad();
    // Every start-up hook of the SDK in this build, for the app to call once after its first scene loaded:
    // KorvexCore, KorvexFirebaseManager, KorvexFireBaseInit, the advert provider KorvexSupportIronsource, the
    // offer walls' KorvexSupportTapjoy and KorvexFyberInit, and the local notifications' NotificationInit.
    static void RunStartupHooks();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace korvex
