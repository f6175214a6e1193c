// Haptic pulses through SDL's game-controller rumble.
#include "platform/haptics/Haptics.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace qb {
namespace {

// Sends short rumbles to one game controller, which is found on demand and kept in a shared state
// along with a pulse count. Each pulse looks for a controller only while controllers are enabled.
struct HapticsState {
    bool enabled = false;
    bool initTried = false;
    bool initOk = false;
    SDL_GameController* controller = nullptr;
    int pulses = 0;
};
HapticsState& State() {
    static HapticsState state;
    return state;
}

SDL_GameController* FindController(HapticsState& s) {
    // SDL's controller support is started at the first enabled pulse and tried once; after a
    // failure later pulses return early without logging again.
    if (!s.initTried) {
        s.initTried = true;
        s.initOk = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!s.initOk) Log::Info("Haptics: no game-controller support ({0}); pulses do nothing", SDL_GetError());
    }
    if (!s.initOk) return nullptr;
    // Reuses the open controller while it is attached. An unplugged one is closed first, then the
    // first that opens replaces it.
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        s.controller = SDL_GameControllerOpen(i);
        if (s.controller) break;
    }
    return s.controller;
}

}  // namespace

void Haptics::Pulse(HapticStrength strength) {
    HapticsState& s = State();
    // Counted before the checks, so pulses count even when disabled or without a controller.
    ++s.pulses;
    if (!s.enabled) return;
    SDL_GameController* controller = FindController(s);
    if (!controller) return;
    // Out of a full 0xFFFF, about 19, 44 and 75 percent, sent to both motors for 60 ms.
    Uint16 power = strength == HapticStrength::Light ? 0x3000 : strength == HapticStrength::Medium ? 0x7000 : 0xC000;
    SDL_GameControllerRumble(controller, power, power, 60);
}

void Haptics::EnableControllers(bool enabled) { State().enabled = enabled; }
int Haptics::PulseCount() { return State().pulses; }
void Haptics::ResetCount() { State().pulses = 0; }

}  // namespace qb
