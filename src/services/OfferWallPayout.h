// OfferWallPayout: where the simulated offer walls' server pays for a completed offer: with the offline backend
// (KorvexConfig::isFakeServer) into its money balance (FakeServer::CreditOffer, which pays only with
// isFakeServerAds on); with a real backend nothing here, as the wall's own server pays the backend.
// Install() sets this as the current engine's payout (the walls' start-up hooks call it); tests that pay a
// loopback backend set their own with qb::OfferWallSimulation::SetPayout. Main thread only.
#pragma once

namespace korvex {

class OfferWallPayout {
public:
    static void Install();
};

}  // namespace korvex
