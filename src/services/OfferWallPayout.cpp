// The simulated walls' payout into the offline backend.
#include "services/OfferWallPayout.h"

#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "services/FakeServer.h"
#include "services/KorvexConfig.h"

namespace korvex {

// Registers the callback that pays for a completed simulated offer; the callback reads the
// configuration at each payout, not at installation, so a changed isFakeServer applies to the next
// offer without another call.
void OfferWallPayout::Install() {
    qb::OfferWallSimulation::SetPayout([](qb::OfferWallKind kind, const qb::WallOffer& offer) {
        if (!KorvexConfig::Instance().isFakeServer) {
            qb::Log::Info("Offer walls: the {0} offer \"{1}\" is paid to the backend by the wall's own server",
                          qb::ToString(kind), offer.name);
            return;
        }
        FakeServer::Instance().CreditOffer(offer.reward);
    });
}

}  // namespace korvex
