// DeviceInfo: the screen class of the run.
#include "core/DeviceInfo.h"

#include "platform/scene/Engine.h"
#include "platform/ui/UISystem.h"

namespace quorble {
namespace {

// Per run (engine): the first reading sticks.
struct DeviceInfoState {
    // A flag of its own marks the ratio as read, since no float value is reserved for that; the
    // screen type uses Undefined instead.
    bool ratioTaken = false;
    float ratio = 0;
    ScreenType screenType = ScreenType::Undefined;
};

DeviceInfoState& State() { return qb::Engine::Current().Service<DeviceInfoState>(); }

}  // namespace

// Both bounds are tested from the top down: 2400 by 1080 gives 2.22 and TallPhone, 1920 by 1080
// gives 1.78 and Normal, 2048 by 1536 gives 1.33 and Tablet. A screen wider than tall is below 1,
// so Tablet.
ScreenType DeviceInfo::Classify(float ratio) {
    if (ratio >= 2.0f) return ScreenType::TallPhone;
    if (ratio > 1.613f) return ScreenType::Normal;
    return ScreenType::Tablet;
}

float DeviceInfo::Ratio() {
    DeviceInfoState& s = State();
    if (!s.ratioTaken) {
        qb::Vector2 screen = qb::UISystem::ScreenSize();
        s.ratio = screen.y / screen.x;
        s.ratioTaken = true;
    }
    return s.ratio;
}

ScreenType DeviceInfo::DeviceType() {
    DeviceInfoState& s = State();
    if (s.screenType == ScreenType::Undefined) s.screenType = Classify(Ratio());
    return s.screenType;
}

}  // namespace quorble
