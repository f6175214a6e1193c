// The tween engine's settings and counters, on the current engine's tween world.
#include "platform/tween/TweenEngine.h"

#include <algorithm>

#include "platform/tween/TweenWorld.h"

namespace qb {

using tween_detail::TweenWorld;

// Each call goes straight to the current engine's tween world and reads or changes its state. Init
// sets only the three switches, so the capacities stand until SetCapacity changes them.
// SetCapacity must write both capacities before calling Reserve, which reads them from the
// settings; the settings handed out are a copy.
void TweenEngine::Init(bool recycle, bool safeMode, TweenLogBehaviour logBehaviour) {
    TweenSettings& s = TweenWorld::Current().settings();
    s.recycle = recycle;
    s.safeMode = safeMode;
    s.logBehaviour = logBehaviour;
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    TweenWorld& world = TweenWorld::Current();
    world.settings().tweenCapacity = std::max(1, tweens);
    world.settings().sequenceCapacity = std::max(1, sequences);
    world.Reserve();
}

TweenSettings TweenEngine::Settings() { return TweenWorld::Current().settings(); }

TweenStats TweenEngine::Stats() { return TweenWorld::Current().Stats(); }

void TweenEngine::Update(float gameDelta, float realDelta) { TweenWorld::Current().Update(gameDelta, realDelta); }

int TweenEngine::KillAll(bool complete) { return TweenWorld::Current().KillAll(complete); }

}  // namespace qb
