// DistanceText: the metres format.
#include "ui/DistanceText.h"

#include "platform/base/Format.h"

namespace quorble {

std::string DistanceText(float meters) { return qb::Format("{0:0.00}m", meters); }

}  // namespace quorble
