// IKorvexOfferWall: one offer wall as the facade and the game open it, and KorvexOfferWallAbsent, held while
// no offer-wall service is installed (it has nothing to show and cannot open).
#pragma once

#include "platform/tasks/Task.h"

namespace korvex {

class IKorvexOfferWall {
public:
    virtual ~IKorvexOfferWall() = default;
    // Whether the current user record carries this wall's key.
    virtual bool isHas() const = 0;
    // One opening: true when the wall was shown and then closed.
    virtual qb::Task<bool> ShowAsync() = 0;
};

class KorvexOfferWallAbsent final : public IKorvexOfferWall {
public:
    bool isHas() const override { return false; }
    qb::Task<bool> ShowAsync() override;  // false at once
};

}  // namespace korvex
