// Haptic pulses without a controller: counted, nothing else happens.
#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"

namespace qb {
namespace {

TEST(HapticsTest, PulsesAreCountedWithoutAController) {
    Haptics::ResetCount();
    Haptics::Pulse();
    Haptics::Pulse(HapticStrength::Heavy);
    EXPECT_EQ(Haptics::PulseCount(), 2);
}

}  // namespace
}  // namespace qb
