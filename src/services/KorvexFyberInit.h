// KorvexFyberInit: the Fyber offer wall's adapter component: it starts the service (platform/offerwall/Fyber.h)
// with the user record's key once the user is logged in, passes the service's events on to the callbacks the
// current opening set (FyberOfferWall.h), and shows the wall.
//
//   KorvexFyberInit::Initialization();   start-up: the object "KorvexFyber", kept across loads; installs the
//                                        facade's Fyber wall and makes the simulated walls pay the offline backend
//
// Start: the first frame's routine waits, frame by frame, for KorvexSupport::IsLoggeds; with the record's `fyber`
// key it sets the user identifier (adsId), starts the service with the app id (no token, advertising identifier
// not disabled) and subscribes its handlers (each removed before it is added); without the key nothing is
// started in this run (one line).
// Handlers: shown "OfferWall Shown", closed "OfferWall Closed" (information), failed to show "OfferWall Failed to
// Show" (error), each then calling its callback when set.
// The first component is the Instance; a second one destroys its own object when created. Main thread only.
#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class KorvexFyberInit final : public qb::Component {
    QB_COMPONENT(KorvexFyberInit)
public:
    KorvexFyberInit() = default;

    static constexpr const char* kObjectName = "KorvexFyber";

    static KorvexFyberInit* Instance();
    // Creates "KorvexFyber" with this component (a second call while one lives makes a second, which goes).
    static void Initialization();

    std::function<void()> OnOfwShownEvent;
    std::function<void()> OnOfwClosedEvent;
    std::function<void()> OnOfwFailedToShowEvent;

    // Shows the wall: "Show OfferWall", custom parameters {"pub0": gamePackageId}, close on redirect off, no
    // placement. Not awaited: the events answer.
    void Show();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    qb::Task<void> Init();
    bool duplicate_ = false;
};

}  // namespace korvex
