// Haptic pulses. On the desktop a pulse is a short rumble of the first connected game controller; with no
// controller (or before the app enables controllers) a pulse does nothing but is counted.
//
//   Haptics::Pulse(HapticStrength::Medium);
//   Haptics::EnableControllers(true);   // the app; tests leave controllers off
//   Haptics::PulseCount();              // pulses asked for since start
#pragma once

namespace qb {

enum class HapticStrength { Light, Medium, Heavy };

class Haptics {
public:
    static void Pulse(HapticStrength strength = HapticStrength::Medium);
    static void EnableControllers(bool enabled);
    static int PulseCount();
    static void ResetCount();
};

}  // namespace qb
