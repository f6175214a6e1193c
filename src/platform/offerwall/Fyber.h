// Fyber: the Fyber offer-wall service as the services SDK uses it: the user identifier, the start with an app
// id, the wall's show with its options, and the shown, closed and failed-to-show events.
//
//   Fyber::OnShown().RemoveListener("Mine");
//   Fyber::OnShown().AddListener("Mine", [](const std::string& placement) { ... });
//   Fyber::SetUserId(userId);
//   Fyber::Start(appId, "", false);                               app id, security token ("" none), ad id off
//   Fyber::Show({.closeOnRedirect = false, .customParameters = {{"pub0", packageId}}}, std::nullopt);
//                                                                 later: shown then closed, or failed to show
//
// The service is not on this machine: a simulated one answers (OfferWallSimulation.h: scripts, panel, payout).
// Events come from the frame loop, never inside the call; their placement identifier is the one shown ("" for
// none). A show before a successful start fails to show with "Fyber is not started". A start whose script is
// not success leaves the service not started. Recorded() keeps what was sent, for tests. State belongs to the
// current engine. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/offerwall/OfferWallSimulation.h"

namespace qb {

struct FyberShowOptions {
    bool closeOnRedirect = false;
    std::map<std::string, std::string> customParameters;
};

class Fyber {
public:
    static void SetUserId(std::string_view userId);
    static void Start(std::string_view appId, std::string_view securityToken, bool disableAdvertisingId);
    static bool IsStarted();
    static void Show(const FyberShowOptions& options, const std::optional<std::string>& placementId);

    // ---- events (keyed listeners, platform/base/Event.h; the placement identifier, for a failure also the error)
    static Event<const std::string&>& OnShown();
    static Event<const std::string&>& OnClosed();
    static Event<const std::string&, const std::string&>& OnFailedToShow();

    // ---- what was sent
    struct StartCall {
        std::string appId;
        std::string securityToken;
        bool disableAdvertisingId = false;
    };
    struct ShowCall {
        FyberShowOptions options;
        std::optional<std::string> placementId;
    };
    struct Record {
        std::vector<std::string> userIds;
        std::vector<StartCall> starts;
        std::vector<ShowCall> shows;
    };
    static const Record& Recorded();
    // The simulated service's script for the current engine (OfferWallSimulation::Script(Fyber)).
    static OfferWallScript& Script();
};

}  // namespace qb
