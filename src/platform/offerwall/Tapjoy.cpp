// The simulated Tapjoy service: its connection, placements and events over the shared offer-wall simulation.
#include "platform/offerwall/Tapjoy.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallState.h"
#include "platform/scene/Engine.h"

namespace qb {
namespace {

// `available` follows the answer to a content request, `ready` comes one event later and is what
// ShowContent requires. A new request clears both.
struct PlacementState {
    std::string name;
    bool available = false;
    bool ready = false;
};

struct TapjoyState {
    Event<> connectSuccess;
    Event<int, const std::string&> connectWarning;
    Event<int, const std::string&> connectFailure;
    Event<const TJPlacement&> requestSuccess;
    Event<const TJPlacement&, const std::string&> requestFailure;
    Event<const TJPlacement&> contentReady;
    Event<const TJPlacement&> contentShow;
    Event<const TJPlacement&> contentDismiss;
    // Changes when the connect event is delivered, not when Connect is called.
    bool connected = false;
    // Keyed by the placement's id. Pointers to a std::map's elements survive later insertions, so
    // the result of Find stays usable when another placement is created.
    std::map<std::uint64_t, PlacementState> placements;
    std::uint64_t nextPlacement = 0;
    Tapjoy::Record record;
};

// Queued callbacks call this when they run and capture no reference to the state.
TapjoyState& State() { return Engine::Current().Service<TapjoyState>(); }

offerwall::OfferWallState& Walls() { return offerwall::State(); }

int Frames() { return Walls().settings.tapjoy.eventFrames; }

PlacementState* Find(const TJPlacement& placement) {
    auto& placements = State().placements;
    auto it = placements.find(placement.id);
    return it == placements.end() ? nullptr : &it->second;
}

}  // namespace

// Each call is recorded, even one with an empty key. An empty key fails with code 1 whatever the
// script says, Never included, and leaves an earlier connection as it was.
void Tapjoy::Connect(std::string_view sdkKey, const Flags& flags) {
    TapjoyState& state = State();
    state.record.connects.push_back({std::string(sdkKey), flags});
    const OfferWallScript::Connect outcome = Walls().settings.tapjoy.connect;
    if (sdkKey.empty()) {
        Walls().Queue(Frames(), [] { State().connectFailure.Invoke(1, "Tapjoy: no SDK key"); });
        return;
    }
    switch (outcome) {
        case OfferWallScript::Connect::Warning:
            Walls().Queue(Frames(),
                          [] { State().connectWarning.Invoke(2, "Tapjoy: connected with a warning (simulated)"); });
            // Warning and success are queued for the same frame, and the queue keeps their order,
            // so listeners get the warning while IsConnected does not yet reflect this connect.
            [[fallthrough]];
        case OfferWallScript::Connect::Success:
            Walls().Queue(Frames(), [] {
                // Set before the event is sent, so a handler that requests content straight away
                // is already connected.
                State().connected = true;
                State().connectSuccess.Invoke();
            });
            break;
        case OfferWallScript::Connect::Failure:
            Walls().Queue(Frames(), [] {
                // A failed connect also ends a connection made earlier.
                State().connected = false;
                State().connectFailure.Invoke(3, "Tapjoy: the connection failed (simulated)");
            });
            break;
        case OfferWallScript::Connect::Never: break;
    }
}

bool Tapjoy::IsConnected() { return State().connected; }

void Tapjoy::SetUserSegment(int segment) { State().record.userSegments.push_back(segment); }

// Ids start at 1 and are not reused. Creating the same name twice gives two placements with
// separate states, because lookups go by id and not by name.
TJPlacement Tapjoy::CreatePlacement(std::string_view name) {
    TapjoyState& state = State();
    TJPlacement placement{++state.nextPlacement, std::string(name)};
    state.placements[placement.id] = PlacementState{placement.name};
    state.record.placementsCreated.push_back(placement.name);
    return placement;
}

// The answer comes only through events. With eventFrames 1, a filled request in frame 10 gives
// requestSuccess in frame 11 and contentReady in frame 12.
void Tapjoy::RequestContent(const TJPlacement& placement) {
    TapjoyState& state = State();
    ++state.record.requests;
    PlacementState* found = Find(placement);
    if (!found) {
        Log::Error("Tapjoy: a content request for a placement that was never created");
        return;
    }
    // Cleared in the call itself, so content from an earlier request can no longer be shown while
    // the new answer is pending.
    found->available = found->ready = false;
    // The connection is tested now, not at delivery: connecting before the event arrives does not
    // rescue this request.
    if (!state.connected) {
        Walls().Queue(Frames(), [placement] { State().requestFailure.Invoke(placement, "Tapjoy is not connected"); });
        return;
    }
    switch (Walls().settings.tapjoy.request) {
        case OfferWallScript::Request::Fill:
        case OfferWallScript::Request::NoFill: {
            // Fixed at the time of the call, so changing the script afterwards does not alter a
            // request already under way.
            const bool fill = Walls().settings.tapjoy.request == OfferWallScript::Request::Fill;
            Walls().Queue(Frames(), [placement, fill] {
                // Set before the event, because requestSuccess is sent for a no-fill too; a
                // handler tells the two apart by asking IsContentAvailable.
                if (PlacementState* p = Find(placement)) p->available = fill;
                State().requestSuccess.Invoke(placement);
                if (!fill) return;
                Walls().Queue(Frames(), [placement] {
                    PlacementState* p = Find(placement);
                    // A new request made in the meantime has cleared `available`; this older ready
                    // event is then dropped.
                    if (!p || !p->available) return;
                    p->ready = true;
                    State().contentReady.Invoke(placement);
                });
            });
            break;
        }
        case OfferWallScript::Request::Failure:
            Walls().Queue(Frames(), [placement] {
                State().requestFailure.Invoke(placement, "Tapjoy: the content request failed (simulated)");
            });
            break;
        case OfferWallScript::Request::Never: break;
    }
}

bool Tapjoy::IsContentAvailable(const TJPlacement& placement) {
    const PlacementState* p = Find(placement);
    return p && p->available;
}

bool Tapjoy::IsContentReady(const TJPlacement& placement) {
    const PlacementState* p = Find(placement);
    return p && p->ready;
}

// Counts every call, also a refused one. Only `ready` is needed and used up, so `available` stays
// true after a show, while a second show needs a new request and its ready event.
void Tapjoy::ShowContent(const TJPlacement& placement) {
    TapjoyState& state = State();
    ++state.record.shows;
    PlacementState* p = Find(placement);
    if (!p || !p->ready) {
        Log::Warning("Tapjoy: ShowContent for \"{0}\" without ready content; nothing is shown", placement.name);
        return;
    }
    p->ready = false;  // content is shown once per request
    // `failed` stays null, so a scripted FailedToShow reaches the game as contentDismiss without a
    // contentShow before it.
    offerwall::OfferWallState::Outcomes outcomes;
    outcomes.shown = [placement] { State().contentShow.Invoke(placement); };
    outcomes.closed = [placement] { State().contentDismiss.Invoke(placement); };
    Walls().Show(OfferWallKind::Tapjoy, std::move(outcomes));
}

// This and the accessors below return the current engine's own events by reference; handlers added
// through them belong to that engine's state.
Event<>& Tapjoy::OnConnectSuccess() { return State().connectSuccess; }
Event<int, const std::string&>& Tapjoy::OnConnectWarning() { return State().connectWarning; }
Event<int, const std::string&>& Tapjoy::OnConnectFailure() { return State().connectFailure; }
Event<const TJPlacement&>& Tapjoy::OnRequestSuccess() { return State().requestSuccess; }
Event<const TJPlacement&, const std::string&>& Tapjoy::OnRequestFailure() { return State().requestFailure; }
Event<const TJPlacement&>& Tapjoy::OnContentReady() { return State().contentReady; }
Event<const TJPlacement&>& Tapjoy::OnContentShow() { return State().contentShow; }
Event<const TJPlacement&>& Tapjoy::OnContentDismiss() { return State().contentDismiss; }

const Tapjoy::Record& Tapjoy::Recorded() { return State().record; }

OfferWallScript& Tapjoy::Script() { return OfferWallSimulation::Script(OfferWallKind::Tapjoy); }

}  // namespace qb
