// The simulated outside services' settings files: the input is read as the offer walls' settings and the
// phone's settings; offer-wall settings that read are then played: both walls opened once over a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/notifications/Notifications.h"
#include "platform/offerwall/Fyber.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/offerwall/Tapjoy.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = qb::fuzz::Text(data, size);
    (void)qb::Notifications::Settings::Parse(text);
    auto settings = qb::OfferWallSettings::Parse(text);
    if (!settings) return 0;

    qb::fuzz::FuzzWorld world;
    qb::OfferWallSimulation::SetSettings(settings.Value());
    qb::OfferWallSimulation::SetPayout([](qb::OfferWallKind, const qb::WallOffer&) {});
    qb::Tapjoy::OnContentReady().AddListener("fuzz", [](const qb::TJPlacement& p) { qb::Tapjoy::ShowContent(p); });
    qb::Tapjoy::Connect("fuzz-key", {{"TJC_OPTION_USER_ID", "fuzz"}});
    world.StepFrames(3);
    qb::Tapjoy::RequestContent(qb::Tapjoy::CreatePlacement("offerwall"));
    qb::Fyber::Start("fuzz-app", "", false);
    qb::Fyber::Show({}, std::nullopt);
    world.StepFrames(8);
    return 0;
}
