// The SDK's core object: the start-up template and the balance re-read on focus.
#include "services/KorvexCore.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "services/AdvertiseIdManager.h"
#include "services/KorvexConfig.h"
#include "services/KorvexFireBaseInit.h"
#include "services/KorvexFirebaseManager.h"
#include "services/KorvexFyberInit.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexSupportIronsource.h"
#include "services/KorvexSupportTapjoy.h"
#include "services/NotificationInit.h"

namespace korvex {

namespace {
// Holds the one reference to the live core object and builds that object from a template at
// start-up. InitializeOnLoad registers the template, instantiates it and, in debug mode, adds the
// log console; Awake then records the instance that later calls of InitializeOnLoad test.
// OnDestroy empties the reference, after which the object can be built again.
qb::Ref<KorvexCore>& TheInstance() {
    static qb::Ref<KorvexCore> instance;
    return instance;
}

qb::GameObject& BuildPlugin(qb::Scene&) {
    qb::GameObject& root = qb::GameObject::Create(KorvexCore::kTemplateName);
    root.AddComponent<KorvexCore>();
    root.AddComponent<KorvexHttpSupport>();
    root.AddComponent<AdvertiseIdManager>();
    return root;
}
}  // namespace

KorvexCore* KorvexCore::Instance() { return TheInstance().Get(); }

void KorvexCore::InitializeOnLoad() {
    if (TheInstance()) return;
    // The registration outlives the object, so building the plugin a second time must not register
    // the name again.
    if (!qb::Templates::Has(kTemplateName)) qb::Templates::Register(kTemplateName, BuildPlugin);
    qb::Templates::Instantiate(kTemplateName);
    if (KorvexConfig::Instance().isDebugMode) {
        if (qb::Templates::Has(kLogConsoleTemplateName)) {
            if (qb::GameObject* console = qb::Templates::Instantiate(kLogConsoleTemplateName)) {
                qb::DontDestroyOnLoad(*console);
            }
        } else {
            qb::Log::Warning("KorvexCore: debug mode, but no log console template \"{0}\" is registered",
                             kLogConsoleTemplateName);
        }
    }
}

void KorvexCore::RunStartupHooks() {
    InitializeOnLoad();
    KorvexFirebaseManager::InitializeOnLoad();
    KorvexFireBaseInit::InitializeOnLoad();
    KorvexSupportIronsource::InitializeOnLoad();
    KorvexSupportTapjoy::InitializeOnLoad();
    KorvexFyberInit::Initialization();
    NotificationInit::Initialize();
}

void KorvexCore::Awake() {
    TheInstance() = this;
    qb::DontDestroyOnLoad(gameObject());
}

void KorvexCore::OnDestroy() {
    // If a newer core has already taken the reference in its Awake, the older one must not clear
    // it.
    if (TheInstance().Get() == this) TheInstance().Reset();
}

void KorvexCore::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    // Without a user record there is no balance to read, so gaining focus sends nothing.
    if (KorvexUser* user = KorvexSupport::GetUser()) user->GetMoneyAsync().Forget();
}

}  // namespace korvex
