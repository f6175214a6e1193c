// KorvexFirebaseManager: prepares the analytics client at start-up and tells whether it is ready.
//
// Its start-up hook creates "Korvex Firebase" (kept across scene loads); on its first frame the dependency
// check runs: available logs "Firebase initialized successfully." and sets IsInitialized; any other status
// logs "Firebase initialization failed: <status>" and IsInitialized stays false for the run. Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class KorvexFirebaseManager final : public qb::Component {
    QB_COMPONENT(KorvexFirebaseManager)
public:
    KorvexFirebaseManager() = default;

    static KorvexFirebaseManager* Instance();
    static bool IsInitialized();
    // Creates the object "Korvex Firebase" with this component (once; a second call does nothing).
    static void InitializeOnLoad();
    // Back to the start of a run: not initialised (tests).
    static void Reset();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    qb::Task<void> CheckDependencies();
};

}  // namespace korvex
