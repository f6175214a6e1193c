// DistanceText: how the game writes a distance or a size in metres: "{0:0.00}m", two decimals and "m"
// ("12.35m"), the decimal point "." whatever the locale. The knock-away panel and the statistics use it.
#pragma once

#include <string>

namespace quorble {

std::string DistanceText(float meters);

}  // namespace quorble
