// KorvexSupportTapjoy: the Tapjoy offer wall's adapter: it connects the service (platform/offerwall/Tapjoy.h)
// with the user record's key once a user exists, reports each opening to the backend, and turns the service's
// events into one awaitable true or false per opening. It is the facade's Tapjoy wall while it lives.
//
//   KorvexSupportTapjoy::InitializeOnLoad();              start-up: the template "KorvexTapjoy", kept across loads
//   bool shown = co_await KorvexSupport::ShowTapJoyAsync();   true: the wall was shown and then dismissed
//
// Start: the first frame's routine waits, frame by frame, for a user record; with its `tapJoy` key it connects
// (flags {"TJC_OPTION_USER_ID": adsId}), sets the user segment to 2, 1, 0, -1 and registers its handlers, each
// removed before it is added; without the key the service is never connected in this run (one line).
// An opening (TapjoyShowOfferWallAsync):
//   not connected                    "Tapjoy SDK must be connected before you can request content." (warning),
//                                    false at once, no backend call
//   request failure                  false
//   request success                  PUT "/api/v1/user/tapjoy-click" (not awaited); without content false
//   content ready                    "Offerwall content is ready.", the content is shown (once)
//   shown, then dismissed            true; dismissed without a shown event: false
//   no content shown within 60 s     false (real time; a wall on screen has no limit)
// Each opening removes the previous opening's one-shot handlers before adding its own, and ends an earlier
// opening still waiting (false, on the next frame). The hooks are run-wide statics. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/offerwall/Tapjoy.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "services/IKorvexOfferWall.h"

namespace korvex {

class KorvexSupportTapjoy final : public qb::Component, public IKorvexOfferWall {
    QB_COMPONENT(KorvexSupportTapjoy)
public:
    KorvexSupportTapjoy() = default;

    static constexpr const char* kTemplateName = "KorvexTapjoy";
    static constexpr const char* kPlacementName = "offerwall";
    static constexpr const char* kUserIdFlag = "TJC_OPTION_USER_ID";
    // Real seconds an opening waits for its content to be shown.
    static constexpr float kContentLimitSeconds = 60.0f;

    // The component, set at its creation; null before (or after it was destroyed).
    static KorvexSupportTapjoy* Instance();
    // Registers and builds the template "KorvexTapjoy" (once; a second call while it lives does nothing) and
    // makes the simulated walls pay the offline backend.
    static void InitializeOnLoad();

    // ---- outcome hooks (the service's message for the text-taking ones); the openings set the request,
    // show and dismiss hooks
    static inline std::function<void()> TapJopyOnConnectSuccess;
    static inline std::function<void(const std::string&)> TapJopyOnConnectWarning;
    static inline std::function<void(const std::string&)> TapJopyOnConnectFailed;
    static inline std::function<void()> TapJopyOnRequestSuccess;
    static inline std::function<void()> TapJopyOnRequestFailure;
    static inline std::function<void()> TapJopyOnContentReady;
    static inline std::function<void()> TapJopyOnContentShow;
    static inline std::function<void()> TapJopyOnContentDismiss;
    // The placement of the last request, and the keys of its one-shot handlers ("" when none).
    static inline qb::TJPlacement offerwallPlacement;
    static inline std::string readyHandler;
    static inline std::string dismissHandler;

    void InstallTapJoy();
    // Requests the wall when connected; otherwise the warning and the request-failure hook.
    void TapjoyShowOfferWall();
    qb::Task<bool> TapjoyShowOfferWallAsync();

    // ---- the facade's wall
    bool isHas() const override;          // the user record carries a Tapjoy key
    qb::Task<bool> ShowAsync() override;  // TapjoyShowOfferWallAsync

    // Back to the start of a run: hooks, placement and handler keys cleared (tests).
    static void Reset();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Opening;
    static std::shared_ptr<Opening>& CurrentOpening();
    qb::Task<void> WaitForUser();
    static qb::Task<void> LimitContentWait(std::shared_ptr<Opening> opening);
};

}  // namespace korvex
