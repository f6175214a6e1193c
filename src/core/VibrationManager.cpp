// The haptics switch.
#include "core/VibrationManager.h"

#include "platform/haptics/Haptics.h"

namespace quorble {

// Pulses the haptics only while a stored switch is on.
void VibrationManager::Vibrate() {
    if (vibrationOn) qb::Haptics::Pulse(qb::HapticStrength::Medium);
}

void VibrationManager::VibrationOn(bool isOn) {
    vibrationOn = isOn;
    // Vibrate reads the value just stored, so the store comes first.
    Vibrate();
}

}  // namespace quorble
