// DeviceInfo: the screen's class, taken once per run from the screen's height over its width.
//
//   DeviceInfo::DeviceType()    TallPhone when Ratio >= 2.0, Normal when Ratio > 1.613, else Tablet
//   DeviceInfo::Ratio()         screen height / width in pixels (qb::UISystem::ScreenSize), read on first use
// Both stay as first read for the rest of the run, also when the screen turns.
#pragma once

#include "core/ScreenType.h"

namespace quorble {

class DeviceInfo {
public:
    static ScreenType DeviceType();
    static float Ratio();
    // The class of a height-over-width ratio.
    static ScreenType Classify(float ratio);
};

}  // namespace quorble
