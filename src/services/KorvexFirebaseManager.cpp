// The analytics client's dependency check at start-up.
#include "services/KorvexFirebaseManager.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/vendors/Analytics.h"

namespace korvex {

namespace {
// Runs the analytics client's dependency check once the component starts and keeps the outcome in
// a static state next to the reference to that component. InitializeOnLoad creates the object,
// Start launches the check, and code waiting for analytics polls IsInitialized. The flag outlives
// the component: OnDestroy drops just the reference.
struct FirebaseState {
    qb::Ref<KorvexFirebaseManager> instance;
    bool initialized = false;
};
FirebaseState& State() {
    static FirebaseState state;
    return state;
}
}  // namespace

KorvexFirebaseManager* KorvexFirebaseManager::Instance() { return State().instance.Get(); }

bool KorvexFirebaseManager::IsInitialized() { return State().initialized; }

void KorvexFirebaseManager::InitializeOnLoad() {
    if (State().instance) return;
    qb::GameObject& object = qb::GameObject::Create("Korvex Firebase");
    qb::DontDestroyOnLoad(object);
    State().instance = &object.AddComponent<KorvexFirebaseManager>();
}

// Forgets the reference and the flag but does not destroy the object, so a following
// InitializeOnLoad creates another one.
void KorvexFirebaseManager::Reset() { State() = FirebaseState{}; }

void KorvexFirebaseManager::Start() { qb::Tasks::StartRoutine(*this, CheckDependencies()); }

void KorvexFirebaseManager::OnDestroy() {
    // After Reset and a new start the reference may belong to a newer component, which must keep
    // it.
    if (State().instance.Get() == this) State().instance.Reset();
}

qb::Task<void> KorvexFirebaseManager::CheckDependencies() {
    qb::AnalyticsDependencyStatus status = co_await qb::Analytics::CheckAndFixDependencies();
    if (status == qb::AnalyticsDependencyStatus::Available) {
        qb::Log::Info("Firebase initialized successfully.");
        State().initialized = true;
    } else {
        qb::Log::Error("Firebase initialization failed: {0}", qb::ToString(status));
    }
}

}  // namespace korvex
