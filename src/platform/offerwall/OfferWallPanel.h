// OfferWallPanel: the simulated offer wall as a person sees it in the window, built with the game's own UI
// widgets on a canvas of its own above every screen: a dimmed backdrop that keeps taps from the game, the
// wall's title, one row per offer (its name, its reward and a "complete" button) and a "close" button.
//
//   OfferWallPanel/Panel/Title              "Tapjoy offer wall"
//   OfferWallPanel/Panel/Offer<i>/Label     "<name>: <reward> diamonds"
//   OfferWallPanel/Panel/Offer<i>/Complete  "complete"; once pressed "completed" and no longer usable
//   OfferWallPanel/Panel/Close              "close"
// The buttons only report; the simulation (OfferWallSimulation.h) pays, closes and destroys the panel.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/offerwall/OfferWallSimulation.h"

namespace qb {

class GameObject;

class OfferWallPanel {
public:
    static constexpr const char* kObjectName = "OfferWallPanel";
    static constexpr int kSortingOrder = 1000;

    static GameObject& Build(OfferWallKind kind, const std::vector<WallOffer>& offers,
                             std::function<void(int)> onComplete, std::function<void()> onClose);
    // Shows the offer's row as completed.
    static void MarkCompleted(GameObject& panel, int index);
};

}  // namespace qb
