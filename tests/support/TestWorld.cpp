// The shared test world.
#include "support/TestWorld.h"

#include <cmath>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace qb::test {

namespace {
// Runs before the engine member is built, so the engine starts with the test's folder and store.
const Clock* Prepare(const std::filesystem::path& folder, CaptureLogSink& sink, LogSink& errors, ManualClock& clock) {
    Log::AddSink(&sink);
    Log::AddSink(&errors);
    DataFolder::SetPath(folder);
    Preferences::UseMemory();
    return &clock;
}
}  // namespace

TestWorld::TestWorld(std::uint64_t seed) : engine(EngineDef{Prepare(dataFolder.Path(), log, errors_, clock), seed}) {}

TestWorld::~TestWorld() {
    FailOnUnexpectedErrors();
    Log::RemoveSink(&errors_);
    Log::RemoveSink(&log);
}

void TestWorld::ExpectError(std::string fragment) { expectedErrors_.push_back(std::move(fragment)); }

void TestWorld::AllowErrors() { allowErrors_ = true; }

void TestWorld::FailOnUnexpectedErrors() const {
    if (allowErrors_) return;
    for (const std::string& line : errors_.Lines()) {
        bool expected = false;
        for (const std::string& fragment : expectedErrors_)
            expected = expected || line.find(fragment) != std::string::npos;
        if (!expected) ADD_FAILURE() << "an error the test does not expect was logged: " << line;
    }
}

void TestWorld::ErrorWatch::Write(LogLevel level, std::string_view line) {
    if (level != LogLevel::Error) return;
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> TestWorld::ErrorWatch::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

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

bool TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(dt);
    }
    return done();
}

int TestWorld::FramesIn(float seconds, float dt) { return static_cast<int>(std::ceil(seconds / dt - 1e-3f)); }

}  // namespace qb::test
