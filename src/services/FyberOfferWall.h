// FyberOfferWall: the Fyber wall as the facade and the game open it (KorvexSupport::fyberOfferWall() once the
// start-up hook installed it), one opening at a time through KorvexFyberInit.
//
//   if (wall.isHas()) bool shown = co_await wall.ShowAsync();
//
// An opening: shown sends PUT "/api/v1/user/fyber-click" (not awaited); closed after shown gives true; closed
// without a shown event, or failed to show, false; no shown event within 60 s of real time false (a wall on
// screen has no limit). Each opening replaces the previous one's callbacks and ends it when it was still
// waiting (false, on the next frame). Without a KorvexFyberInit the answer is false at once. Main thread only.
#pragma once

#include "platform/tasks/Task.h"
#include "services/IKorvexOfferWall.h"

namespace korvex {

class FyberOfferWall final : public IKorvexOfferWall {
public:
    static constexpr float kShowLimitSeconds = 60.0f;

    // The one Fyber wall of the run.
    static FyberOfferWall& Shared();

    bool isHas() const override;  // the logged-in user record carries a Fyber key
    qb::Task<bool> ShowAsync() override;
};

}  // namespace korvex
