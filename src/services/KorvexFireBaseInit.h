// KorvexFireBaseInit: sends "Start Game" once per run, as soon as the analytics client is ready.
// Its start-up hook creates "Korvex Analytics" (kept across scene loads). Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class KorvexFireBaseInit final : public qb::Component {
    QB_COMPONENT(KorvexFireBaseInit)
public:
    KorvexFireBaseInit() = default;

    // Creates the object "Korvex Analytics" with this component (once; a second call does nothing).
    static void InitializeOnLoad();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    qb::Task<void> SendStartGame();
};

}  // namespace korvex
