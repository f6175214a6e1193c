// The simulated Fyber service: its start and wall over the shared offer-wall simulation.
#include "platform/offerwall/Fyber.h"

#include <utility>

#include "platform/offerwall/OfferWallState.h"
#include "platform/scene/Engine.h"

namespace qb {
namespace {

// Keeps the Fyber events, start flag and call record for each engine, and leaves timing and wall
// outcomes to the shared offer-wall state. Start sets the flag that Show tests: without it a
// failure is queued, otherwise three callbacks go to the shared simulation. The callbacks look up
// the state again when they run.
struct FyberState {
    Event<const std::string&> shown;
    Event<const std::string&> closed;
    Event<const std::string&, const std::string&> failed;
    bool started = false;
    Fyber::Record record;
};

FyberState& State() { return Engine::Current().Service<FyberState>(); }

offerwall::OfferWallState& Walls() { return offerwall::State(); }

}  // namespace

void Fyber::SetUserId(std::string_view userId) { State().record.userIds.emplace_back(userId); }

void Fyber::Start(std::string_view appId, std::string_view securityToken, bool disableAdvertisingId) {
    FyberState& state = State();
    state.record.starts.push_back({std::string(appId), std::string(securityToken), disableAdvertisingId});
    const OfferWallScript::Connect outcome = Walls().settings.fyber.connect;
    // A scripted warning counts as started. The flag is overwritten each time, so a later failing
    // start, or one with an empty app id, undoes an earlier success.
    state.started = !appId.empty() &&
                    (outcome == OfferWallScript::Connect::Success || outcome == OfferWallScript::Connect::Warning);
}

bool Fyber::IsStarted() { return State().started; }

void Fyber::Show(const FyberShowOptions& options, const std::optional<std::string>& placementId) {
    FyberState& state = State();
    state.record.shows.push_back({options, placementId});
    // Copied because the callbacks outlive this call. No placement and an empty one look alike to
    // listeners; the record keeps them apart.
    const std::string placement = placementId.value_or("");
    const int frames = Walls().settings.fyber.eventFrames;
    if (!state.started) {
        // Queued, not invoked here, so listeners do not run inside Show.
        Walls().Queue(frames, [placement] { State().failed.Invoke(placement, "Fyber is not started"); });
        return;
    }
    offerwall::OfferWallState::Outcomes outcomes;
    outcomes.shown = [placement] { State().shown.Invoke(placement); };
    outcomes.closed = [placement] { State().closed.Invoke(placement); };
    outcomes.failed = [placement] { State().failed.Invoke(placement, "Fyber: the wall failed to show (simulated)"); };
    Walls().Show(OfferWallKind::Fyber, std::move(outcomes));
}

Event<const std::string&>& Fyber::OnShown() { return State().shown; }
Event<const std::string&>& Fyber::OnClosed() { return State().closed; }
Event<const std::string&, const std::string&>& Fyber::OnFailedToShow() { return State().failed; }

const Fyber::Record& Fyber::Recorded() { return State().record; }

OfferWallScript& Fyber::Script() { return OfferWallSimulation::Script(OfferWallKind::Fyber); }

}  // namespace qb
