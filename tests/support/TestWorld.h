// The test world every engine test stands on: a fresh engine with a manual clock and seeded random, the log
// captured, a temporary data folder and in-memory preferences.
//
//   TEST_F(EngineTest, Something) { world.StepFrames(3); EXPECT_TRUE(world.log.Contains(...)); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qb::test {

// A folder under the system's temporary directory, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 12345);
    ~TestWorld();

    // Advances the manual clock by `dt` real seconds and runs one frame.
    void Step(float dt = 1.0f / 60.0f);
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until at least `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

    TempFolder dataFolder;
    CaptureLogSink log;
    ManualClock clock;
    Engine engine;
};

// Fixture for tests that need the engine.
class EngineTest : public ::testing::Test {
protected:
    TestWorld world;
};

}  // namespace qb::test
