// VibrationManager: the haptics switch; Vibrate gives one medium pulse while it is on.
#pragma once

#include "core/SingletonComponent.h"

namespace quorble {

class VibrationManager : public SingletonComponent<VibrationManager> {
    QB_COMPONENT(VibrationManager)
public:
    // One medium-impact pulse, only while the switch is on.
    void Vibrate();
    // Stores the switch, then Vibrate(): switching on gives one pulse, switching off none.
    void VibrationOn(bool isOn);
    bool IsOn() const { return vibrationOn; }

private:
    bool vibrationOn = true;
};

}  // namespace quorble
