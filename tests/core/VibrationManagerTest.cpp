// The haptics switch: pulses only while on, one when switched on.
#include <gtest/gtest.h>

#include "core/VibrationManager.h"
#include "platform/haptics/Haptics.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

using VibrationManagerTest = qb::test::EngineTest;

TEST_F(VibrationManagerTest, PulsesFollowTheSwitch) {
    qb::Haptics::ResetCount();
    VibrationManager& v = *VibrationManager::I();
    v.Vibrate();
    EXPECT_EQ(qb::Haptics::PulseCount(), 1);
    v.VibrationOn(false);
    v.Vibrate();
    EXPECT_EQ(qb::Haptics::PulseCount(), 1) << "off: none";
    v.VibrationOn(true);
    EXPECT_EQ(qb::Haptics::PulseCount(), 2) << "switching on gives exactly one pulse";
}

}  // namespace
}  // namespace quorble
