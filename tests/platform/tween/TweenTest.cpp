// Tweens on the frame loop: timing, loops, kill, targets, time kinds, recycling, settings and awaiting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Fixture shared by the tween tests. It holds the float that Linear drives and the log of its
// callbacks, so a test can compare both how far a tween got and the order in which its callbacks
// fired. The frame loop itself comes from the base fixture's world, which the tests step by hand.
class TweenTest : public test::EngineTest {
protected:
    // A float the tweens below drive, and a record of callbacks in the order they fired.
    float value = 0;
    // Filled by the callbacks that Linear attaches. Tests that run several cases clear it for each
    // one, because the comparisons are against the whole list and leftovers from an earlier case
    // would break them.
    std::vector<std::string> calls;

    // Builds a tween from a getter and a setter, so its start is whatever value holds when the
    // tween starts, not a fixed 0. Linear easing makes the expected numbers plain fractions of the
    // duration. The lambdas capture this, so the tween must not outlive the fixture. OnComplete
    // and OnKill push different words, which lets tests tell a finished tween from a killed one.
    Tween Linear(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { calls.push_back("complete"); })
            .OnKill([this] { calls.push_back("kill"); });
    }
};

TEST_F(TweenTest, ReachesItsEndAfterItsDurationAndThenDies) {
    // A default step is a sixtieth of a second, so this 1 s tween takes 60 frames. After 30 frames
    // the value is 5, after 59 it is about 9.83 and the tween still plays, and the 60th lands
    // exactly on 10.
    Tween t = Linear(10, 1);
    EXPECT_TRUE(t.IsValid());
    world.StepFrames(30);
    EXPECT_NEAR(value, 5, 1e-3f);
    world.StepFrames(29);
    EXPECT_LT(value, 10) << "one frame short of the end";
    EXPECT_TRUE(t.IsPlaying());
    world.Step();
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FALSE(t.IsValid());
    // Reaching the end fires both callbacks, complete first and then kill, since a tween that
    // finishes is killed automatically unless SetAutoKill(false) was called.
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    world.StepFrames(5);
    EXPECT_EQ(calls.size(), 2u) << "a dead tween does nothing more";
    EXPECT_TRUE(world.log.Lines().empty());
}

// Starts a tween from its Update hook on the first frame.
class Starter : public Component {
    QB_COMPONENT(Starter)
public:
    // Written by the tween and read by the test after the step, to show in which stage the first
    // move happened.
    float value = 0;

protected:
    void Update() override {
        // Update runs every frame, so the flag keeps a second tween from being started and writing
        // the same value.
        if (started_) return;
        started_ = true;
        Tweens::Float(0, 1, 0.5f, [this](float v) { value = v; }).SetEase(Ease::Linear).SetTarget(*this);
    }

private:
    bool started_ = false;
};

TEST_F(TweenTest, MadeBetweenFramesOrInHooksItFirstMovesInTheNextTweensStage) {
    Linear(1, 0.5f);
    EXPECT_FLOAT_EQ(value, 0) << "nothing moves inside the making call";
    // The tween was made between frames, so the next frame counts in full: 0.25 s of a 0.5 s tween
    // gives 0.5.
    world.Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);

    // The component's Update runs earlier in the frame than the Tweens stage. A tween made there
    // is therefore advanced in that same frame by the whole step: 0.125 s of 0.5 s gives 0.25.
    Starter& starter = GameObject::Create("Starter").AddComponent<Starter>();
    world.Step(0.125f);
    EXPECT_NEAR(starter.value, 0.25f, 1e-5f) << "made in Update, moved in the same frame's Tweens stage";
}

// Each type starts from a value read through its getter. The relative Vector3 adds its end to the
// start, so (1, 1, 1) plus (2, 0, 0) ends at (3, 1, 1) and passes (2, 1, 1) halfway. The others
// take their end as absolute.
TEST_F(TweenTest, ToDrivesEveryValueType) {
    Vector2 v2{0};
    Vector3 v3{1, 1, 1};
    Color color{1, 1, 1, 1};
    Quaternion q = math::Identity();
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, 4), 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(2, 0, 0), 1).SetEase(Ease::Linear).SetRelative();
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color(1, 0, 0, 0), 1).SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Quaternion r) { q = r; }, math::Euler({0, 90, 0}), 1).SetEase(Ease::Linear);
    world.StepSeconds(0.5f);
    EXPECT_NEAR(glm::distance(v2, Vector2(1, 2)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(v3, Vector3(2, 1, 1)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(color, Color(1, 0.5f, 0.5f, 0.5f)), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, so the test takes the absolute value of
    // the dot product. It is 1 when the two rotations agree, whichever sign the interpolation
    // produced.
    EXPECT_NEAR(std::abs(glm::dot(q, math::Euler({0, 45, 0}))), 1, 1e-5f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(v2, Vector2(2, 4));
    EXPECT_EQ(v3, Vector3(3, 1, 1));
    EXPECT_EQ(color, Color(1, 0, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(q, math::Euler({0, 90, 0}))), 1, 1e-6f);
}

// Each row runs a 0 to 1 tween of 0.5 s per loop and samples it twice, once at checkAt and once at
// 5 s. A yoyo plays every second loop backwards, so an even number of loops ends on the start
// value and an odd number on the end value.
TEST_F(TweenTest, LoopsAndYoyoCounts) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float checkAt;       // seconds
        float valueAtCheck;  // of a 0 → 1 linear tween of 0.5 s per loop
        int loopsAtCheck;
        float valueAtEnd;  // after 5 s
        bool validAtEnd;
    };
    // For "yoyo x2 near the turn", 0.6 s is one full loop plus 0.1 s of the way back, so the value
    // is 1 - 0.1 / 0.5 = 0.8. For "restart x3", 1.25 s is two loops plus half of the third, which
    // gives 0.5 with two loops completed.
    const Case cases[] = {
        {"restart x3", 3, LoopType::Restart, 1.25f, 0.5f, 2, 1, false},
        {"yoyo x2", 2, LoopType::Yoyo, 0.75f, 0.5f, 1, 0, false},
        {"yoyo x3", 3, LoopType::Yoyo, 1.25f, 0.5f, 2, 1, false},
        {"yoyo x2 near the turn", 2, LoopType::Yoyo, 0.6f, 0.8f, 1, 0, false},
        {"endless restart", -1, LoopType::Restart, 1.25f, 0.5f, 2, 0, true},
        {"endless yoyo", -1, LoopType::Yoyo, 0.75f, 0.5f, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        calls.clear();
        Tween t = Linear(1, 0.5f).SetLoops(c.loops, c.type);
        world.StepSeconds(c.checkAt);
        EXPECT_NEAR(value, c.valueAtCheck, 1e-3f);
        EXPECT_EQ(t.CompletedLoops(), c.loopsAtCheck);
        // Steps only the time that is left, so each row ends at 5 s in total. That is ten loops of
        // 0.5 s for an endless tween and well past the end of the finite ones.
        world.StepSeconds(5 - c.checkAt);
        EXPECT_EQ(t.IsValid(), c.validAtEnd);
        if (c.validAtEnd) {
            EXPECT_EQ(t.CompletedLoops(), c.loops < 0 ? 10 : c.loops);
            EXPECT_TRUE(calls.empty()) << "an endless tween never completes";
            // An endless tween would otherwise keep writing value while the next case runs.
            t.Kill();
        } else {
            EXPECT_FLOAT_EQ(value, c.valueAtEnd);
            EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
        }
    }
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    struct Case {
        const char* name;
        bool complete;
        int loops;
        LoopType type;
        float valueAfterKill;
        std::vector<std::string> calls;
    };
    // Every row is killed after 0.25 s, when a linear 0 to 10 tween stands at 2.5. Completing
    // first jumps to where the last loop would end: 10 for a single run, but 0 for a yoyo pair,
    // which finishes back at its start. An endless tween has no last loop and takes the end value
    // of the loop, 10.
    const std::vector<Case> cases = {
        {"kill", false, 1, LoopType::Restart, 2.5f, {"kill"}},
        {"complete", true, 1, LoopType::Restart, 10, {"complete", "kill"}},
        {"complete a yoyo pair", true, 2, LoopType::Yoyo, 0, {"complete", "kill"}},
        {"complete an endless loop", true, -1, LoopType::Restart, 10, {"complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        calls.clear();
        Tween t = Linear(10, 1).SetLoops(c.loops, c.type);
        world.StepSeconds(0.25f);
        t.Kill(c.complete);
        EXPECT_FLOAT_EQ(value, c.valueAfterKill);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(t.IsValid());
        // The handle is already dead here. Asking for completion again must neither write the
        // value nor add to the callbacks, and the second of stepping afterwards checks that no
        // later frame does so either.
        t.Kill(true);
        world.StepSeconds(1);
        EXPECT_EQ(calls, c.calls) << "a second kill and later frames fire nothing";
        EXPECT_FLOAT_EQ(value, c.valueAfterKill);
    }
}

// A relative end depends on the start value, which is read only when the delay is over. Completing
// during the delay must therefore read the start first: x = 1 plus 5 gives 6.
TEST_F(TweenTest, CompletingATweenStillInItsDelayStartsItFirst) {
    GameObject& box = GameObject::Create("Box");
    box.transform().SetPosition({1, 0, 0});
    Tween t = Tweens::Move(box.transform(), {5, 0, 0}, 1).SetDelay(2).SetRelative();
    world.Step();
    t.Kill(true);
    EXPECT_EQ(box.transform().Position(), Vector3(6, 0, 0));
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenUntilKilled) {
    // With auto-kill off, finishing fires complete but not kill. The handle stays valid and
    // reports IsComplete until someone kills it, so the code that made the tween has to end it.
    Tween t = Linear(1, 0.5f).SetAutoKill(false);
    world.StepSeconds(1);
    EXPECT_TRUE(t.IsValid());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    t.Kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"})) << "it does not complete twice";
}

// Tweens can be ended in groups without keeping their handles. Move and Scale tie themselves to
// the transform they drive, onA is tied to the GameObject, and one call on the transform finds all
// three, so an object and its transform count as the same target.
TEST_F(TweenTest, KillByTargetAndByKey) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    // Only the address of this variable matters. SetKey and KillKey compare the pointer, so the
    // key can be anything that has an address for as long as the tween lives.
    int keyOwner = 0;
    Tween moveA = Tweens::Move(a.transform(), {1, 0, 0}, 1);
    Tween scaleA = Tweens::Scale(a.transform(), 2.0f, 1);
    Tween onA = Linear(1, 1).SetTarget(a);
    Tween moveB = Tweens::Move(b.transform(), {1, 0, 0}, 1).SetEase(Ease::Linear);
    Tween keyed = Tweens::Float(0, 1, 1, [](float) {}).SetKey(&keyOwner);
    world.Step();
    EXPECT_EQ(Tweens::Kill(a.transform(), true), 3);
    EXPECT_FALSE(moveA.IsValid());
    EXPECT_FALSE(scaleA.IsValid());
    EXPECT_FALSE(onA.IsValid());
    EXPECT_EQ(a.transform().Position(), Vector3(1, 0, 0)) << "completed on the way out";
    EXPECT_EQ(a.transform().LocalScale(), Vector3(2));
    EXPECT_TRUE(moveB.IsValid());
    EXPECT_EQ(Tweens::KillKey(&keyOwner), 1);
    EXPECT_FALSE(keyed.IsValid());
    // Nothing tied to the object is left, so the count is 0. Finding nothing to kill is a normal
    // result.
    EXPECT_EQ(Tweens::Kill(a), 0);
    world.StepSeconds(1.1f);
    EXPECT_EQ(b.transform().Position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistance) {
    world.ExpectError("Tween speed must be above 0 (got 0): it completes at once");
    GameObject& box = GameObject::Create("Box");
    // With SetSpeedBased the last argument is units per second, not seconds. The distance is 10 at
    // 5 per second, so the duration becomes 2 s once the tween has started and knows where it
    // starts. The first step makes that happen.
    Tween t = Tweens::Move(box.transform(), {10, 0, 0}, 5).SetSpeedBased().SetEase(Ease::Linear);
    world.Step();
    EXPECT_FLOAT_EQ(t.Duration(), 2);
    // One frame has passed already, so these 118 make 119 of the 120 frames that 2 s take. The
    // tween must still be alive here and finish on the next frame.
    world.StepFrames(118);
    EXPECT_TRUE(t.IsValid());
    world.Step();
    EXPECT_FALSE(t.IsValid());
    EXPECT_EQ(box.transform().Position(), Vector3(10, 0, 0));

    // Relative and speed-based: 3 units at 6 per second.
    Tween r = Tweens::LocalMove(box.transform(), {0, 3, 0}, 6).SetSpeedBased().SetRelative();
    world.Step();
    EXPECT_FLOAT_EQ(r.Duration(), 0.5f);

    // A speed of 0 is refused with an error and the tween ends at once.
    Tween z = Tweens::Move(box.transform(), {0, 0, 0}, 0).SetSpeedBased();
    world.Step();
    EXPECT_FALSE(z.IsValid());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Tween speed must be above 0"));
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
    float game = 0, real = 0;
    bool called = false;
    // At scale 0 game time does not advance, so only the tweens that called SetUpdate(true) move.
    // They take the frame's real time, as the delayed call does, which shows the flag works on a
    // bare delay too.
    Time::SetTimeScale(0);
    Tweens::Float(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { called = true; }).SetUpdate(true);
    world.StepSeconds(0.5f);
    EXPECT_TRUE(called);
    EXPECT_NEAR(real, 0.5f, 1e-3f);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(real, 1);
    EXPECT_FLOAT_EQ(game, 0) << "game time stands still";
    Time::SetTimeScale(2);
    // A quarter second at scale 2 is half a second of game time, so the waiting tween goes from 0
    // to 0.5.
    world.StepSeconds(0.25f);
    EXPECT_NEAR(game, 0.5f, 1e-3f) << "game time at twice the speed";
    Time::SetTimeScale(1);
}

// The delay runs for 0.5 s, and the object is moved to y = 6 in the middle of it. The tween reads
// its start when the delay ends, so it covers 6 to 10 and stands at 8 halfway. Had it read the
// start when it was made, it would stand at 5.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    GameObject& box = GameObject::Create("Box");
    int started = 0;
    Tween t =
        Tweens::Move(box.transform(), {0, 10, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++started; });
    world.StepSeconds(0.25f);
    box.transform().SetPosition({0, 6, 0});  // moved by someone else during the delay
    world.StepSeconds(0.25f);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(box.transform().Position().y, 6, 1e-3f);
    world.StepSeconds(0.5f);
    EXPECT_NEAR(box.transform().Position().y, 8, 1e-2f) << "halfway from where it was when it started";
    // Elapsed leaves the delay out: 1 s has been stepped, but only 0.5 s counts as run.
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-3f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, RotationsShortestWayOrSpinningWhenRelative) {
    GameObject& box = GameObject::Create("Box");
    Tweens::Rotate(box.transform(), Vector3(0, 90, 0), 1).SetEase(Ease::Linear);
    world.StepSeconds(1);
    EXPECT_NEAR(glm::distance(box.transform().Forward(), Vector3(1, 0, 0)), 0, 1e-4f);

    // An absolute target of 360 degrees is the same rotation as 0 and would give nothing to turn
    // through. A relative one adds the angles to the start, so the object really makes the full
    // circle: facing +x at first, -x after 180 degrees and +x again at the end.
    Tweens::Rotate(box.transform(), Vector3(0, 360, 0), 1).SetRelative().SetEase(Ease::Linear);
    world.StepSeconds(0.5f);
    EXPECT_NEAR(glm::distance(box.transform().Forward(), Vector3(-1, 0, 0)), 0, 1e-3f) << "half of a full spin";
    world.StepSeconds(0.5f);
    EXPECT_NEAR(glm::distance(box.transform().Forward(), Vector3(1, 0, 0)), 0, 1e-3f);

    Tweens::LocalRotate(box.transform(), math::Euler({0, 0, 0}), 0.5f);
    world.StepSeconds(0.5f);
    EXPECT_NEAR(glm::distance(box.transform().Forward(), Vector3(0, 0, 1)), 0, 1e-4f);
}

// Both effects drive the same object but different properties, so they can run side by side. The
// local position starts at (2, 3, 0), not the origin, so that an effect returning to zero instead
// of to its start would be noticed.
TEST_F(TweenTest, PunchAndShakeSwingAroundTheStartAndEndOnIt) {
    GameObject& box = GameObject::Create("Box");
    box.transform().SetLocalPosition({2, 3, 0});
    float largestScale = 1, smallestScale = 1, farthest = 0;
    Tweens::PunchScale(box.transform(), Vector3(0.5f), 0.5f, 4, 1);
    // OnUpdate samples the shake on each of its updates and keeps the largest offset. With a
    // strength of 1 on x and y the offset can be at most the diagonal, the square root of 2, which
    // is the upper bound checked below.
    Tweens::ShakePosition(box.transform(), 0.5f, Vector3(1, 1, 0), 20).OnUpdate([&] {
        Vector3 offset = box.transform().LocalPosition() - Vector3(2, 3, 0);
        farthest = std::max(farthest, glm::length(offset));
        EXPECT_FLOAT_EQ(offset.z, 0) << "a shake with no z strength stays in its plane";
    });
    for (int i = 0; i < 30; ++i) {
        world.Step();
        largestScale = std::max(largestScale, box.transform().LocalScale().x);
        smallestScale = std::min(smallestScale, box.transform().LocalScale().x);
    }
    EXPECT_GT(largestScale, 1.3f);
    EXPECT_LT(smallestScale, 0.9f) << "an elastic punch swings past the start";
    EXPECT_GT(farthest, 0.2f);
    EXPECT_LE(farthest, std::sqrt(2.0f) + 1e-4f);
    // The 30 frames above add up to 0.5 s, and one more makes sure both tweens are past their end.
    // The checks after it compare exactly, so the last write has to be the start value itself and
    // not something close to it.
    world.Step();
    EXPECT_EQ(box.transform().LocalScale(), Vector3(1));
    EXPECT_EQ(box.transform().LocalPosition(), Vector3(2, 3, 0));
}

TEST_F(TweenTest, DestroyedTargetIsNeverTouchedAndDiesQuietly) {
    GameObject& box = GameObject::Create("Box");
    // A reference that can be asked whether the object still exists. The setter below needs it,
    // because a plain C++ reference to a destroyed object could not be tested.
    Ref<GameObject> ref(box);
    Tween move =
        Tweens::Move(box.transform(), {10, 0, 0}, 1).OnComplete([this] { calls.push_back("complete"); }).OnKill([this] {
            calls.push_back("kill");
        });
    // A custom tween tied to the object: its setter must not run once the object is gone.
    Tween custom =
        Tweens::To([] { return 0.0f; },
                   [ref](float) { ASSERT_TRUE(ref.IsValid()) << "setter ran on a destroyed target"; }, 1.0f, 1)
            .SetTarget(box);
    world.StepSeconds(0.5f);
    Destroy(box);
    world.Step();  // swept at the end of this frame
    world.Step();
    EXPECT_FALSE(ref.IsValid());
    EXPECT_FALSE(move.IsValid());
    EXPECT_FALSE(custom.IsValid());
    // The dying target kills the tween without completing it, so OnKill still runs and OnComplete
    // does not. Clean-up that must happen in either case belongs in OnKill.
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
    EXPECT_TRUE(world.log.Lines().empty()) << "killed quietly";
}

TEST_F(TweenTest, ADeadHandleStaysDeadAfterItsSlotIsReused) {
    for (bool recycle : {true, false}) {
        SCOPED_TRACE(recycle ? "recycling" : "no recycling");
        // The arguments are recycling, safe mode and log behaviour, in that order. The test runs
        // with recycling on and off because the rule about old handles must hold either way.
        TweenEngine::Init(recycle, false, TweenLogBehaviour::ErrorsOnly);
        float a = 0, b = 0;
        Tween first = Tweens::Float(0, 1, 1, [&](float v) { a = v; });
        first.Kill();
        // A frame passes between the kill and the next tween, so that the engine can give the slot
        // back before second asks for one.
        world.Step();
        Tween second = Tweens::Float(0, 1, 1, [&](float v) { b = v; }).SetEase(Ease::Linear);
        EXPECT_EQ(second.Id().index, first.Id().index) << "the freed slot is reused";
        // The index is equal but the whole Id is not, so an Id holds more than the slot. That
        // extra part is what makes first read as dead although a live tween sits in its slot.
        EXPECT_NE(second.Id(), first.Id());
        EXPECT_FALSE(first.IsValid());
        // Setters on a dead handle do nothing, yet can still be chained. If they reached second,
        // it would loop without end and the final validity check would fail, and its completion
        // callback would fail the test as well.
        first.SetLoops(-1).OnComplete([] { FAIL() << "reached the new tween"; });
        first.Kill();
        EXPECT_TRUE(second.IsValid());
        world.StepSeconds(1);
        EXPECT_FLOAT_EQ(b, 1);
        EXPECT_FLOAT_EQ(a, 0);
        EXPECT_FALSE(second.IsValid());
    }
}

// A plain TEST without the fixture, because it needs two worlds one after the other and must
// decide itself when the first one ends.
TEST(TweenEngineTest, HandlesOfAnEarlierEngineReadDeadAndAFreshEngineRunsTweens) {
    Tween old;
    {
        test::TestWorld first;
        old = Tweens::DelayedCall(10, [] {});
        // Turns safe mode off in the first engine, so that finding it on in the second proves the
        // settings were not carried over.
        TweenEngine::Init(true, false, TweenLogBehaviour::ErrorsOnly);
        first.Step();
        EXPECT_TRUE(old.IsValid());
    }
    EXPECT_FALSE(old.IsValid()) << "no engine, no tweens";
    test::TestWorld second;
    EXPECT_TRUE(TweenEngine::Settings().safeMode) << "settings start over with each engine";
    float v = 0;
    Tween fresh = Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; });
    // Both tweens are the first of their engine and share an index. The test depends on this
    // clash, since a handle that compared the index alone would now reach fresh, and old.Kill()
    // would end it.
    EXPECT_EQ(fresh.Id().index, old.Id().index) << "the new engine's first tween takes the same slot";
    EXPECT_FALSE(old.IsValid()) << "yet the old handle does not reach it";
    old.Kill();
    second.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(v, 1) << "the new engine advances tweens in its own Tweens stage";
    EXPECT_FALSE(fresh.IsValid());
}

TEST_F(TweenTest, CapacityGrowsWithAWarningUnlessErrorsOnly) {
    struct Case {
        TweenLogBehaviour behaviour;
        int warnings;
    };
    for (const Case& c : {Case{TweenLogBehaviour::Default, 1}, Case{TweenLogBehaviour::ErrorsOnly, 0}}) {
        world.log.Clear();
        TweenEngine::Init(true, false, c.behaviour);
        // Room for two tweens and one sequence. The third tween in the loop below exceeds that, so
        // the tween capacity grows to 3, with a warning only under the Default log behaviour.
        TweenEngine::SetCapacity(2, 1);
        std::vector<Tween> made;
        for (int i = 0; i < 3; ++i) made.push_back(Tweens::DelayedCall(1, [] {}));
        EXPECT_EQ(world.log.Count(LogLevel::Warning, "Tween capacity raised to 3 tweens and 1 sequences"), c.warnings);
        TweenStats stats = TweenEngine::Stats();
        EXPECT_EQ(stats.tweens, 3);
        EXPECT_EQ(stats.tweenCapacity, 3);
        // KillAll returns how many tweens it ended, and it leaves the engine empty for the next
        // case.
        EXPECT_EQ(TweenEngine::KillAll(), 3);
        EXPECT_EQ(TweenEngine::Stats().tweens, 0);
    }
}

TEST_F(TweenTest, StartUpSettingsAreKept) {
    TweenEngine::Init(true, false, TweenLogBehaviour::ErrorsOnly);
    TweenEngine::SetCapacity(200, 10);
    TweenSettings s = TweenEngine::Settings();
    EXPECT_TRUE(s.recycle);
    EXPECT_FALSE(s.safeMode);
    EXPECT_EQ(s.logBehaviour, TweenLogBehaviour::ErrorsOnly);
    EXPECT_EQ(s.tweenCapacity, 200);
    EXPECT_EQ(s.sequenceCapacity, 10);
    // Tweens and sequences draw on the same slots, so 200 and 10 ask for at least 210.
    EXPECT_GE(TweenEngine::Stats().slots, 210) << "room made up front";
}

// Safe mode is on by default. An exception from a setter is logged once and ends only the tween
// that threw, so the good tween made after it still advances in that same frame.
TEST_F(TweenTest, SafeModeCatchesAThrowingSetterAndKillsOnlyThatTween) {
    world.ExpectError("Tween callback failed: boom");
    float other = 0;
    Tween bad = Tweens::Float(0, 1, 1, [](float) { throw std::runtime_error("boom"); });
    Tween good = Tweens::Float(0, 1, 1, [&](float v) { other = v; });
    world.Step();
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(good.IsValid());
    EXPECT_GT(other, 0);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Tween callback failed: boom"), 1);

    // Without safe mode the error reaches the caller; the engine stays usable.
    TweenEngine::Init(true, false, TweenLogBehaviour::Default);
    Tween bad2 = Tweens::Float(0, 1, 1, [](float) { throw std::runtime_error("loud"); });
    // Update is called directly, not through a world step, so that the exception arrives here,
    // where EXPECT_THROW can catch it.
    EXPECT_THROW(TweenEngine::Update(0.1f, 0.1f), std::runtime_error);
    // The throwing tween must go before the next Update, or it could throw again. The value of
    // other is read after that, so the check measures progress made since the failure.
    bad2.Kill();
    float before = other;
    TweenEngine::Update(0.1f, 0.1f);
    EXPECT_GT(other, before);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTheUpdateRuns) {
    float chained = 0;
    Tween victim = Linear(100, 10);
    // Declared before the callback that assigns it, which captures it by reference. It has to live
    // as long as the callback may run.
    Tween chainedTween;
    Tween first = Tweens::Float(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        victim.Kill();
        chainedTween = Tweens::Float(0, 1, 0.5f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
    });
    // A tween that kills itself from its own setter on its last update: killed, so not completed.
    Tween selfKill;
    int selfCompleted = 0, selfKilled = 0;
    // The setter reaches its own tween through the selfKill variable. That works because no setter
    // runs inside the making call, so the handle is assigned before the first update. The kill at
    // v = 1 comes before completion, which leaves OnKill as the only callback that fires.
    selfKill = Tweens::Float(0, 1, 0.5f, [&](float v) {
                   if (v >= 1) selfKill.Kill();
               }).OnComplete([&] {
                     ++selfCompleted;
                 }).OnKill([&] { ++selfKilled; });
    world.StepSeconds(0.5f);
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(victim.IsValid());
    EXPECT_TRUE(chainedTween.IsValid());
    EXPECT_FLOAT_EQ(chained, 0) << "a tween made in a callback waits for the next frame";
    world.Step(0.25f);
    EXPECT_NEAR(chained, 0.5f, 1e-4f);
    EXPECT_FALSE(selfKill.IsValid());
    EXPECT_EQ(selfCompleted, 0);
    EXPECT_EQ(selfKilled, 1);
}

TEST_F(TweenTest, AwaitingFinishesOnCompleteOnKillAndAtOnceForADeadHandle) {
    // A coroutine that sets its flag once the awaited tween is over. It has no captures and takes
    // the flag by reference, so the integers are declared ahead of the tasks and outlive them.
    auto waitFor = [](Tween t, int& flag) -> Task<void> {
        co_await t.AsTask();
        flag = 1;
    };
    int completed = 0, killed = 0, dead = 0;
    Tween a = Linear(1, 0.5f);
    Tween b = Tweens::DelayedCall(10, [] {});
    Task<void> ta = waitFor(a, completed);
    Task<void> tb = waitFor(b, killed);
    Task<void> tc = waitFor(Tween(), dead);
    // A default Tween refers to nothing, so awaiting it does not suspend, and the flag is set
    // before any frame has run.
    EXPECT_EQ(dead, 1);
    world.StepSeconds(0.25f);
    EXPECT_EQ(completed, 0);
    b.Kill();
    // No frame is stepped between the kill and this check, so the waiting coroutine resumes inside
    // Kill itself. Code after a co_await may therefore run in the middle of whoever kills the
    // tween.
    EXPECT_EQ(killed, 1);
    world.StepSeconds(0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(ta.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace qb
