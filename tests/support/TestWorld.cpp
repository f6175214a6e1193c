// The shared test world.
#include "support/TestWorld.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace qb::test {

// Builds the world a test runs in: its own data folder, a captured log, a manual clock and an
// engine. TestWorld relies on member order, because Prepare uses the folder, log and clock while
// the engine member is being initialized. Step moves the clock and then runs one frame, and the
// other stepping methods repeat it.
TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("quorble-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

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
    // The small tolerance saves an extra frame when summed steps land a rounding error short of
    // the target. The loop needs a positive `dt` to end.
    double target = clock.Now() + seconds - 1e-9;
    while (clock.Now() < target) Step(dt);
}

}  // namespace qb::test
