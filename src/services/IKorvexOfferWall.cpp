// The absent offer wall: nothing to open.
#include "services/IKorvexOfferWall.h"

namespace korvex {

qb::Task<bool> KorvexOfferWallAbsent::ShowAsync() { co_return false; }

}  // namespace korvex
