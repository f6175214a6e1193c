// The shared test world.
#include "support/TestWorld.h"

#include <cmath>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace qb::test {

namespace {
// Runs before the engine member is built, so the engine starts with the test's folder and store.
const Clock* Prepare(TestWorld& world, const std::filesystem::path& folder, CaptureLogSink& sink, ManualClock& clock) {
    (void)world;
    Log::AddSink(&sink);
    DataFolder::SetPath(folder);
    Preferences::UseMemory();
    return &clock;
}
}  // namespace

TestWorld::TestWorld(std::uint64_t seed)
    : engine(EngineDef{Prepare(*this, dataFolder.Path(), log, clock), seed}) {}

TestWorld::~TestWorld() { Log::RemoveSink(&log); }

void TestWorld::Step(float dt) {
    clock.Advance(dt);
    engine.Frame();
}

void TestWorld::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
    double target = clock.Now() + seconds - 1e-9;
    while (clock.Now() < target) Step(dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(dt);
    }
    return done();
}

int TestWorld::FramesIn(float seconds, float dt) { return static_cast<int>(std::ceil(seconds / dt - 1e-3f)); }

}  // namespace qb::test
