// OfferWallSimulation: what stands in for the two offer-wall services (Tapjoy.h, Fyber.h) on this machine, where
// neither exists: their scripts, the offers a wall lists, the panel a person sees, and the wall's server that
// pays for a completed offer.
//
//   OfferWallSimulation::Script(OfferWallKind::Tapjoy).request = OfferWallScript::Request::NoFill;   a test
//   OfferWallSimulation::SetPanelMode(true);              the window: an opened wall is a panel to click
//   OfferWallSimulation::SetPayout([](OfferWallKind, const WallOffer& offer) { ...credit offer.reward... });
//
// Settings come from the content file "OfferWalls.json" (content/OfferWalls.json) when the current engine first
// uses a wall; an absent or unreadable file is one error line and the defaults below, a member of the wrong
// kind or an unknown name one error line and that member's default. The scripts are then the engine's own to
// change. Every event of a wall is queued and handed out in the engine's Input stage, `eventFrames` frames
// after the call that caused it (at least the next frame), never inside the call; events due in the same frame
// come in the order they were queued. The offers of each opening are drawn from `offers` with rewards in
// [rewardMin, rewardMax], by a generator of the simulation's own seeded from the engine's seed, so a seeded run
// lists the same offers.
//
// Showing a wall: headless (panel mode off, the default), the script plays: ShownThenClosed sends the shown
// event, completes the first `completeOffers` offers (paid at once), and sends the closed event `closeFrames`
// later; ClosedWithoutShown sends only the closed event; FailedToShow the failure (Tapjoy, which has no such
// event, closes without a shown event instead); Never sends nothing. With the panel on, the shown event comes
// with the panel and the person decides: each offer's "complete" button pays that offer once, "close" closes
// the panel and sends the closed event. CompleteOffer and CloseWall do what the buttons do.
// State belongs to the current engine and ends with it. Main thread only; needs an engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace qb {

enum class OfferWallKind { Tapjoy = 0, Fyber = 1 };
// "Tapjoy" or "Fyber".
const char* ToString(OfferWallKind kind);

struct WallOffer {
    std::string name;
    int reward = 0;  // diamonds
    bool completed = false;
};

// How one simulated wall answers.
struct OfferWallScript {
    enum class Connect { Success, Warning, Failure, Never };  // Warning: a warning, then success
    enum class Request { Fill, NoFill, Failure, Never };      // Tapjoy's content request
    enum class Show { ShownThenClosed, ClosedWithoutShown, FailedToShow, Never };

    Connect connect = Connect::Success;  // Tapjoy's connect, Fyber's start (anything but success: not started)
    Request request = Request::Fill;
    Show show = Show::ShownThenClosed;
    int completeOffers = 0;  // headless: offers completed while the wall is shown
    int eventFrames = 1;     // frames from a call to its event (values below 1 count as 1)
    int closeFrames = 2;     // headless: frames between the shown and the closed event
};

struct OfferWallSettings {
    OfferWallScript tapjoy;
    OfferWallScript fyber;
    std::vector<std::string> offers = {"Reach level 10 in Castle Sprint", "Try Pocket Garden for 3 days",
                                       "Finish the Starfall tutorial", "Answer a short survey"};
    int offersShown = 3;  // offers per opening (at most the pool's size)
    int rewardMin = 10;
    int rewardMax = 50;

    static constexpr const char* kResourceName = "OfferWalls.json";
    // Settings from JSON text; members absent keep their defaults, bad ones are logged and keep theirs.
    // An error only when the text is not a JSON object.
    static Result<OfferWallSettings> Parse(std::string_view text);
};

class OfferWallSimulation {
public:
    // The current engine's settings (read from the content file on first use).
    static const OfferWallSettings& Settings();
    // Replaces the settings and both scripts for the current engine.
    static void SetSettings(const OfferWallSettings& settings);
    // One wall's script, to change for the current engine.
    static OfferWallScript& Script(OfferWallKind kind);

    static void SetPanelMode(bool on);
    static bool PanelMode();

    // The wall's server: called once per completed offer. Without one a completed offer is only logged.
    using Payout = std::function<void(OfferWallKind kind, const WallOffer& offer)>;
    static void SetPayout(Payout payout);

    // The wall shown now (one at a time): whether it is open, its offers, and the panel's two buttons.
    static bool IsOpen(OfferWallKind kind);
    static std::vector<WallOffer> OpenOffers();
    // False when no wall is open, the index is out of range or the offer was completed already.
    static bool CompleteOffer(int index);
    static bool CloseWall();
    // Offers completed (paid) since the engine started.
    static int CompletedCount();
};

}  // namespace qb
