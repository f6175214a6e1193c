// Coroutine tasks on the frame loop: waits, completion sources, errors and routines bound to objects.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/GameObject.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Tasks.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using TaskTest = test::EngineTest;

// Counts how many of its kind are alive, to see that stopped frames are freed.
struct Guard {
    // The count is shared by the whole test program and nothing here resets it. Tests compare it
    // with exact numbers, so a coroutine frame left alive by one test would upset the checks of
    // those after it.
    static inline int alive = 0;
    Guard() { ++alive; }
    ~Guard() { --alive; }
};

// The wait is taken by value so that it lives in the coroutine frame for as long as the task is
// suspended. The flag is only a reference, so the caller's bool must outlive the task.
Task<void> WaitThenFlag(task_detail::WaitAwaiter wait, bool& done) {
    co_await std::move(wait);
    done = true;
}

struct WaitCase {
    const char* name;
    // A factory, not a finished wait, so that each wait is made inside the loop, after that case's
    // time scale has been set.
    std::function<task_detail::WaitAwaiter()> make;
    float timeScale;
    int framesBeforeDone;  // 60 fps frames; -1: never within 5 seconds
};

TEST_F(TaskTest, EveryWaitKindAtTimeScaleZeroAndOne) {
    const WaitCase cases[] = {
        {"next frame", [] { return Tasks::NextFrame(); }, 1, 1},
        {"next frame, paused", [] { return Tasks::NextFrame(); }, 0, 1},
        {"3 frames", [] { return Tasks::Frames(3); }, 1, 3},
        {"3 frames, paused", [] { return Tasks::Frames(3); }, 0, 3},
        {"0.5 s game", [] { return Tasks::Delay(0.5f); }, 1, 30},
        {"0.5 s game, paused", [] { return Tasks::Delay(0.5f); }, 0, -1},
        {"0.5 s real, paused", [] { return Tasks::Delay(0.5f, TimeKind::Real); }, 0, 30},
        {"0 s game", [] { return Tasks::Delay(0); }, 1, 1},
        {"until, paused",
         [] {
             // The start is read when the factory runs, not when the table is built. A start at
             // frame 10 makes the predicate hold from frame 14 on, whatever the earlier cases used
             // up.
             auto start = Time::FrameCount();
             return Tasks::WaitUntil([start] { return Time::FrameCount() >= start + 4; });
         },
         0, 5},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        bool done = false;
        Task<void> t = WaitThenFlag(c.make(), done);
        EXPECT_FALSE(done) << "no wait resumes inside the call that began it";
        int frames = 0;
        // 300 steps of 1/60 s are the 5 seconds after which a wait counts as never ending. A case
        // marked -1 runs through all of them, while the others leave as soon as the flag is set.
        while (!done && frames < 300) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        if (c.framesBeforeDone < 0) {
            EXPECT_FALSE(done);
        } else {
            EXPECT_TRUE(done);
            // One frame of slack absorbs rounding when 1/60 s is summed up to 0.5 s, and the
            // choice of which frame counts as the first. A wait of one frame still cannot pass
            // with 0 frames, because the flag was checked before the first step.
            EXPECT_NEAR(frames, c.framesBeforeDone, 1);
        }
        // The last case is a paused one, so without this the loop would end with the time scale at
        // 0.
        Time::SetTimeScale(1);
    }
}

// No frame is stepped here: the predicate is tested as the wait begins, and when it already holds
// the coroutine runs to its end inside the call.
TEST_F(TaskTest, WaitUntilThatAlreadyHoldsDoesNotSuspend) {
    bool done = false;
    Task<void> t = WaitThenFlag(Tasks::WaitUntil([] { return true; }), done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(TaskTest, ZeroDelayLoopAdvancesOneStepPerFrame) {
    int steps = 0;
    auto loop = [](int& count) -> Task<void> {
        for (;;) {
            // Even a zero delay has to give way to the next frame. If it counted as already over,
            // this endless loop would never hand control back and the test would hang.
            co_await Tasks::Delay(0);
            ++count;
        }
    };
    Task<void> t = loop(steps);
    world.StepFrames(5);
    EXPECT_EQ(steps, 5);
}

// Costs one frame for each call, which lets the callers below count steps.
Task<int> Add(int a, int b) {
    co_await Tasks::NextFrame();
    co_return a + b;
}

TEST_F(TaskTest, AwaitingPassesValuesAndErrorsUpTheChain) {
    auto outer = []() -> Task<int> {
        // The first step yields x = 3, and in the same resumption the second Add begins its own
        // wait. The second step yields 3 + 10 = 13, so the chain needs exactly the two frames
        // stepped below.
        int x = co_await Add(1, 2);
        int y = co_await Add(x, 10);
        co_return y;
    };
    Task<int> t = outer();
    world.StepFrames(2);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 13);

    auto failing = []() -> Task<int> {
        co_await Tasks::NextFrame();
        throw std::runtime_error("bad answer");
    };
    // The capture is by reference and a coroutine reads captures through its lambda object, not
    // from its frame. Both lambdas must therefore stay alive as named variables until the task is
    // over.
    auto catcher = [&]() -> Task<std::string> {
        try {
            // The error is kept in the inner task and thrown again here, in the awaiting
            // coroutine. The inner failure and the outer catch both happen within the single step
            // below.
            co_await failing();
        } catch (const std::exception& e) {
            co_return std::string(e.what());
        }
        co_return std::string("no error");
    };
    Task<std::string> c = catcher();
    world.Step();
    ASSERT_TRUE(c.IsCompleted());
    EXPECT_EQ(c.Result(), "bad answer");
    EXPECT_EQ(world.log.Lines().size(), 0u) << "an observed error is not logged";
}

TEST_F(TaskTest, ForgottenTaskErrorReachesTheLog) {
    world.ExpectError("Task failed: flow broke");
    world.ExpectError("Task failed: at once");
    auto failing = []() -> Task<void> {
        co_await Tasks::NextFrame();
        throw std::runtime_error("flow broke");
    };
    // Forget gives up the handle, so nobody can await the task or read its result, and the log is
    // the one place where the error can show.
    failing().Forget();
    world.Step();
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Task failed: flow broke"), 1);

    auto failsAtOnce = []() -> Task<void> {
        throw std::runtime_error("at once");
        // Never reached, but it is what makes the lambda a coroutine. Without it the lambda would
        // be a plain function and the exception would leave the call itself instead of being
        // stored in the task.
        co_return;
    };
    { Task<void> dropped = failsAtOnce(); }
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Task failed: at once"), 1) << "dropped unobserved errors are logged";
}

TEST_F(TaskTest, CompletionSourceCompletedBeforeBeingAwaited) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(7));
    EXPECT_FALSE(source.TrySetResult(8)) << "it completes once";
    // The source is passed by value, and the copy still sees the 7 that was set before, so copies
    // share one state.
    auto reader = [](TaskCompletionSource<int> s) -> Task<int> { co_return co_await s; };
    Task<int> t = reader(source);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 7);
}

TEST_F(TaskTest, CompletionSourceResumesEveryWaiterOnce) {
    TaskCompletionSource<void> source;
    int resumed = 0;
    auto waiter = [&resumed](TaskCompletionSource<void> s) -> Task<void> {
        co_await s;
        ++resumed;
    };
    // Both waiters run up to their co_await inside these calls and stay suspended there. The task
    // made from the source below is a third observer of the same completion.
    Task<void> a = waiter(source), b = waiter(source);
    Task<void> asTask = source.GetTask();
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(source.TrySetResult());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    // No step lies between the completion and this check: TrySetResult resumes the waiters before
    // it returns. The refused late exception leaves the count and the successful outcome as they
    // were.
    EXPECT_EQ(resumed, 2);
    EXPECT_TRUE(asTask.IsCompletedSuccessfully());
}

TEST_F(TaskTest, WhenAllWaitsForTheSlowest) {
    auto wait = [](int frames) -> Task<int> {
        co_await Tasks::Frames(frames);
        co_return frames;
    };
    std::vector<Task<int>> tasks;
    tasks.push_back(wait(3));
    tasks.push_back(wait(1));
    tasks.push_back(wait(2));
    Task<std::vector<int>> all = Tasks::WhenAll(std::move(tasks));
    // After two frames the waits for 1 and 2 frames are over and only the one for 3 holds the
    // whole back.
    world.StepFrames(2);
    EXPECT_FALSE(all.IsCompleted());
    world.Step();
    ASSERT_TRUE(all.IsCompleted());
    // Results stand in the order in which the tasks were passed, not in the order 1, 2, 3 in which
    // they finished.
    EXPECT_EQ(all.Result(), (std::vector<int>{3, 1, 2}));
}

TEST_F(TaskTest, ThrowingPredicateFailsTheWaitingTask) {
    // The lambda is called on the spot and its object is gone after this statement, while the
    // coroutine lives on. That works because it captures nothing.
    auto t = []() -> Task<void> {
        co_await Tasks::WaitUntil([] {
            // Thrown while the frame loop polls the predicate. The error has to end up in the
            // waiting task and not escape from StepFrames.
            if (Time::FrameCount() >= 2) throw std::runtime_error("predicate broke");
            return false;
        });
    }();
    world.StepFrames(3);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);
}

class Host : public Component {
    QB_COMPONENT(Host)
};

// Has no end of its own, so the guard can only go away when the frame is destroyed from outside.
// The counter is a reference and must outlive the routine.
Task<void> GuardedLoop(int& ticks) {
    Guard guard;
    for (;;) {
        co_await Add(0, 0);  // a nested frame, so stopping must free a chain
        co_await Tasks::Delay(0.1f);
        ++ticks;
    }
}

TEST_F(TaskTest, RoutineStopsWhenItsObjectIsDestroyedMidWait) {
    GameObject& go = GameObject::Create("Host");
    Host& host = go.AddComponent<Host>();
    int ticks = 0;
    Tasks::StartRoutine(host, GuardedLoop(ticks));
    // No frame has been stepped yet: a task runs at once up to its first wait, so the guard
    // already exists.
    EXPECT_EQ(Guard::alive, 1);
    world.StepSeconds(0.5f);
    int before = ticks;
    EXPECT_GT(before, 0);
    Destroy(go);
    world.StepSeconds(0.5f);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(Guard::alive, 0) << "the whole await chain was freed";
    // Freed frames must also leave the scheduler's list of waits, or it would go on to resume a
    // coroutine that no longer exists.
    EXPECT_EQ(world.engine.tasks().WaitingCount(), 0u);
}

TEST_F(TaskTest, RoutineStopsWhenItsObjectIsDisabled) {
    GameObject& go = GameObject::Create("Host");
    Host& host = go.AddComponent<Host>();
    int ticks = 0;
    Tasks::StartRoutine(host, GuardedLoop(ticks));
    world.StepSeconds(0.3f);
    go.SetActive(false);
    int before = ticks;
    // No frame passes between switching off and on, so the stop has to come from the deactivation
    // itself. A check made once per frame would see an active object and let the routine go on.
    go.SetActive(true);  // re-enabling does not bring a stopped routine back
    world.StepSeconds(0.5f);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(Guard::alive, 0);
}

TEST_F(TaskTest, RoutineOnAnInactiveObjectIsRefused) {
    world.ExpectError("Routine could not be started because 'Sleeper' (Host) is inactive");
    GameObject& go = GameObject::Create("Sleeper");
    Host& host = go.AddComponent<Host>();
    go.SetActive(false);
    int ticks = 0;
    // The argument is evaluated first, so the loop has already run to its first wait when the
    // routine is refused. The refusal must free that frame too, which the guard count below
    // confirms.
    RoutineHandle h = Tasks::StartRoutine(host, GuardedLoop(ticks));
    EXPECT_FALSE(h.IsValid());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "'Sleeper' (Host) is inactive"));
    world.StepSeconds(0.3f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Guard::alive, 0);
}

TEST_F(TaskTest, StopRoutineLeavesOtherRoutinesRunning) {
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle first = Tasks::StartRoutine(host, GuardedLoop(a));
    Tasks::StartRoutine(host, GuardedLoop(b));
    world.StepSeconds(0.25f);
    Tasks::StopRoutine(first);
    int aBefore = a, bBefore = b;
    world.StepSeconds(0.5f);
    EXPECT_EQ(a, aBefore);
    EXPECT_GT(b, bBefore);
    // The one guard left belongs to the second routine, which is still looping when the test ends.
    EXPECT_EQ(Guard::alive, 1);
}

TEST_F(TaskTest, StoppedRoutineIsNotResumedByItsCompletionSource) {
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    TaskCompletionSource<void> source;
    bool after = false;
    auto routine = [&after](TaskCompletionSource<void> s) -> Task<void> {
        Guard g;
        co_await s;
        after = true;
    };
    RoutineHandle h = Tasks::StartRoutine(host, routine(source));
    // Stopped while the source still has a waiter. The completion that follows must not resume it,
    // and since completing resumes waiters directly, the flag can be checked without a step.
    Tasks::StopRoutine(h);
    source.TrySetResult();
    EXPECT_FALSE(after);
    world.Step();
    EXPECT_EQ(Guard::alive, 0);
}

// A plain TEST without the fixture, because the world has to be destroyed inside the test for the
// count to be read afterwards.
TEST(TaskShutdown, WaitingFramesAreFreedWhenTheEngineStops) {
    {
        test::TestWorld world;
        auto forever = []() -> Task<void> {
            Guard g;
            co_await Tasks::WaitUntil([] { return false; });
        };
        forever().Forget();
        world.Step();
        EXPECT_EQ(Guard::alive, 1);
    }
    EXPECT_EQ(Guard::alive, 0);
}

}  // namespace
}  // namespace qb
