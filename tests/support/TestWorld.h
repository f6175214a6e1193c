// The test world every engine test stands on: a fresh engine with a manual clock and seeded random, the log
// captured, a temporary data folder and in-memory preferences; and the one way tests run frames until
// something is done.
//
// An error logged while the world stands fails the test, unless the test said it expects it: ExpectError with a
// fragment of the line (before or after it is logged), or AllowErrors for a test about errors of every kind.
// Clearing the captured log does not hide an error.
//
//   TEST_F(EngineTest, Something) { world.StepFrames(3); EXPECT_TRUE(world.log.Contains(...)); }
//   ASSERT_TRUE(world.StepUntil([&] { return door.IsOpen(); }, 120));   at most 120 frames of 1/60 s
//   Save save = world.RunToEnd(LoadAsync());                           the task's result (its error rethrown)
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tasks/Task.h"
#include "platform/time/Time.h"
#include "support/TempFolder.h"

namespace qb::test {

class TestWorld {
public:
    static constexpr float Frame = 1.0f / 60.0f;
    static constexpr int DefaultFrames = 600;       // what StepUntil waits at most unless told
    static constexpr int DefaultTaskFrames = 3000;  // what RunToEnd waits at most unless told

    explicit TestWorld(std::uint64_t seed = 12345);
    ~TestWorld();

    // Advances the manual clock by `dt` real seconds and runs one frame.
    void Step(float dt = Frame);
    void StepFrames(int frames, float dt = Frame);
    // Runs frames of `dt` until at least `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = Frame);

    // Runs frames of `dt` until `done()` holds, at most `maxFrames` of them (done() is asked before each).
    // Returns done().
    bool StepUntil(const std::function<bool()>& done, int maxFrames = DefaultFrames, float dt = Frame);
    // The number of frames of `dt` in `seconds`, for limits given in seconds.
    static int FramesIn(float seconds, float dt = Frame);

    // Runs frames until `task` has finished, at most `maxFrames`; then its result (its error is rethrown).
    // A task still running is a test failure, and gives a default value (or throws where there is none).
    template <typename T>
    T RunToEnd(Task<T>& task, int maxFrames = DefaultTaskFrames) {
        if (!StepUntil([&task] { return task.IsCompleted(); }, maxFrames)) {
            ADD_FAILURE() << "the task did not finish within " << maxFrames << " frames";
            if constexpr (std::is_void_v<T>)
                return;
            else if constexpr (std::is_default_constructible_v<T>)
                return T{};
            else
                throw std::runtime_error("the task did not finish");
        }
        return task.Result();
    }
    template <typename T>
    T RunToEnd(Task<T>&& task, int maxFrames = DefaultTaskFrames) {
        return RunToEnd(task, maxFrames);
    }

    // Error lines containing `fragment` are expected: they do not fail the test.
    void ExpectError(std::string fragment);
    // Every error line is expected.
    void AllowErrors();

private:
    // Every error line, kept apart from `log` (which tests clear).
    class ErrorWatch final : public LogSink {
    public:
        void Write(LogLevel level, std::string_view line) override;
        std::vector<std::string> Lines() const;

    private:
        mutable std::mutex mutex_;
        std::vector<std::string> lines_;
    };
    void FailOnUnexpectedErrors() const;

    // Made before the engine, which logs from its first moment.
    ErrorWatch errors_;
    std::vector<std::string> expectedErrors_;
    bool allowErrors_ = false;

public:
    TempFolder dataFolder;
    CaptureLogSink log;
    ManualClock clock;
    Engine engine;
};

// Fixture for tests that need the engine; StepUntil and RunToEnd are the world's.
class EngineTest : public ::testing::Test {
protected:
    bool StepUntil(const std::function<bool()>& done, int maxFrames = TestWorld::DefaultFrames) {
        return world.StepUntil(done, maxFrames);
    }
    template <typename T>
    T RunToEnd(Task<T>& task, int maxFrames = TestWorld::DefaultTaskFrames) {
        return world.RunToEnd(task, maxFrames);
    }
    template <typename T>
    T RunToEnd(Task<T>&& task, int maxFrames = TestWorld::DefaultTaskFrames) {
        return world.RunToEnd(task, maxFrames);
    }

    TestWorld world;
};

}  // namespace qb::test
