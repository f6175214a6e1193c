// Tapjoy: the Tapjoy offer-wall service as the services SDK uses it: connect with a key and flags, the user
// segment, placements with their content request, readiness and show, and the service's events.
//
//   Tapjoy::OnConnectSuccess().RemoveListener("Mine"); Tapjoy::OnConnectSuccess().AddListener("Mine", [] { ... });
//   Tapjoy::Connect(key, {{"TJC_OPTION_USER_ID", userId}});            later: connect success, warning or failure
//   TJPlacement p = Tapjoy::CreatePlacement("offerwall");
//   Tapjoy::RequestContent(p);        later: request success (IsContentAvailable tells) then content ready, or
//                                     request failure
//   Tapjoy::ShowContent(p);           once ready: content shown, then content dismissed when the wall closes
//
// The service is not on this machine: a simulated one answers (OfferWallSimulation.h: scripts, panel, payout).
// Events come from the frame loop, never inside the call that caused them. A request while not connected
// fails with "Tapjoy is not connected". Connecting again while connected answers success again.
// Recorded() keeps what was sent, for tests. State belongs to the current engine. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/offerwall/OfferWallSimulation.h"

namespace qb {

// A placement handle: made by CreatePlacement; an empty one names no placement.
struct TJPlacement {
    std::uint64_t id = 0;
    std::string name;
    bool IsValid() const { return id != 0; }
};

class Tapjoy {
public:
    using Flags = std::map<std::string, std::string>;

    static void Connect(std::string_view sdkKey, const Flags& flags);
    static bool IsConnected();
    static void SetUserSegment(int segment);

    static TJPlacement CreatePlacement(std::string_view name);
    static void RequestContent(const TJPlacement& placement);
    // What the last request of the placement found: content to show, and content ready to be shown now.
    static bool IsContentAvailable(const TJPlacement& placement);
    static bool IsContentReady(const TJPlacement& placement);
    // Shows ready content (logged and nothing otherwise).
    static void ShowContent(const TJPlacement& placement);

    // ---- events (keyed listeners, platform/base/Event.h)
    static Event<>& OnConnectSuccess();
    static Event<int, const std::string&>& OnConnectWarning();  // code, message
    static Event<int, const std::string&>& OnConnectFailure();  // code, message
    static Event<const TJPlacement&>& OnRequestSuccess();
    static Event<const TJPlacement&, const std::string&>& OnRequestFailure();  // placement, error
    static Event<const TJPlacement&>& OnContentReady();
    static Event<const TJPlacement&>& OnContentShow();
    static Event<const TJPlacement&>& OnContentDismiss();

    // ---- what was sent
    struct ConnectCall {
        std::string sdkKey;
        Flags flags;
    };
    struct Record {
        std::vector<ConnectCall> connects;
        std::vector<int> userSegments;  // in the order set
        std::vector<std::string> placementsCreated;
        int requests = 0;
        int shows = 0;
    };
    static const Record& Recorded();
    // The simulated service's script for the current engine (OfferWallSimulation::Script(Tapjoy)).
    static OfferWallScript& Script();
};

}  // namespace qb
