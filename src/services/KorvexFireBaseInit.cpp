// The "Start Game" event, sent once the analytics client is ready.
#include "services/KorvexFireBaseInit.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexAnalytics.h"
#include "services/KorvexFirebaseManager.h"
#include "services/KorvexSupport.h"

namespace korvex {

namespace {
qb::Ref<KorvexFireBaseInit>& Instance() {
    static qb::Ref<KorvexFireBaseInit> instance;
    return instance;
}
}  // namespace

void KorvexFireBaseInit::InitializeOnLoad() {
    if (Instance()) return;
    qb::GameObject& object = qb::GameObject::Create("Korvex Analytics");
    qb::DontDestroyOnLoad(object);
    Instance() = &object.AddComponent<KorvexFireBaseInit>();
}

void KorvexFireBaseInit::Start() { qb::Tasks::StartRoutine(*this, SendStartGame()); }

void KorvexFireBaseInit::OnDestroy() {
    if (Instance().Get() == this) Instance().Reset();
}

qb::Task<void> KorvexFireBaseInit::SendStartGame() {
    // Never ready: the wait simply goes on for the run.
    co_await qb::Tasks::WaitUntil([] { return KorvexFirebaseManager::IsInitialized(); });
    KorvexSupport::Analytics().LogEvent("Start Game");
}

}  // namespace korvex
