// Sequences: placement and timing, loops over the timeline, nested targets, refused items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Gives each test three floats to animate and a list that records callbacks in the order they
// fire. Tweens write straight into these floats, so a test can read the progress of each timeline
// item after a step.
class SequenceTest : public test::EngineTest {
protected:
    float a = 0, b = 0, c = 0;
    std::vector<std::string> calls;

    // Runs from 0 to 1 with a linear ease, so the value is simply the elapsed share of the
    // duration and can be worked out by hand. The setter keeps a reference, so the target must
    // outlive the tween.
    Tween Drive(float& target, float duration) {
        return Tweens::Float(0, 1, duration, [&target](float v) { target = v; }).SetEase(Ease::Linear);
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackTiming) {
    GameObject& box = GameObject::Create("Box");
    Sequence s = Tweens::MakeSequence();
    s.Append(Drive(a, 1))                                                              // 0 .. 1
        .Join(Drive(b, 0.5f))                                                          // 0 .. 0.5
        .AppendInterval(0.5f)                                                          // 1 .. 1.5
        .AppendCallback([this] { calls.push_back("at 1.5"); })                         // 1.5
        .Append(Tweens::Move(box.transform(), {4, 0, 0}, 0.5f).SetEase(Ease::Linear))  // 1.5 .. 2
        .Insert(0.25f, Drive(c, 0.25f))                                                // 0.25 .. 0.5
        .OnComplete([this] { calls.push_back("complete"); });
    // Only the appended parts add up: 1 + 0.5 + 0.5. The joined and inserted tweens end before the
    // timeline does and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2);

    world.StepSeconds(0.25f);
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    // The inserted tween begins at this very moment, so it has not moved yet.
    EXPECT_NEAR(c, 0, 1e-3f);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_NEAR(a, 0.75f, 1e-3f);
    world.StepSeconds(0.7f);
    // At 1.45 s the timeline is still in the interval: the callback is not due and the move has
    // not touched the box.
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(box.transform().Position().x, 0);
    world.StepSeconds(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 1.5"}));
    // At 1.75 s the move is 0.25 s into its 0.5 s, half of the way to 4.
    EXPECT_NEAR(box.transform().Position().x, 2, 0.02f);
    world.StepSeconds(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 1.5", "complete"}));
    EXPECT_EQ(box.transform().Position(), Vector3(4, 0, 0));
    // At 2.05 s the sequence has completed, and a completed sequence gives up its handle.
    EXPECT_FALSE(s.IsValid());
}

TEST_F(SequenceTest, EachNestedMoveStartsWhereTheOneBeforeLeftTheObject) {
    GameObject& box = GameObject::Create("Box");
    Sequence s = Tweens::MakeSequence();
    s.Append(Tweens::Move(box.transform(), {4, 0, 0}, 1).SetEase(Ease::Linear))
        .Append(Tweens::Move(box.transform(), {0, 2, 0}, 1).SetRelative().SetEase(Ease::Linear))
        .Append(Tweens::Move(box.transform(), {0, 0, 0}, 1).SetEase(Ease::Linear));
    world.StepSeconds(1.5f);
    // The relative move starts at (4, 0, 0) and aims at (4, 2, 0), so it is halfway at (4, 1, 0)
    // after 1.5 s.
    EXPECT_NEAR(glm::distance(box.transform().Position(), Vector3(4, 1, 0)), 0, 1e-2f);
    world.StepSeconds(1.0f);
    // The last move starts at (4, 2, 0), where the second one ended, and at 2.5 s is halfway to
    // the origin.
    EXPECT_NEAR(glm::distance(box.transform().Position(), Vector3(2, 1, 0)), 0, 1e-2f);
    // One large step across items still starts each from its predecessor's end.
    GameObject& other = GameObject::Create("Other");
    Sequence jump = Tweens::MakeSequence();
    jump.Append(Tweens::Move(other.transform(), {1, 0, 0}, 0.1f))
        .Append(Tweens::Move(other.transform(), {0, 1, 0}, 0.1f).SetRelative());
    // The step is longer than both moves together. The first must be brought to its end before the
    // second reads its start, or the box would finish at (0, 1, 0).
    world.Step(0.3f);
    EXPECT_EQ(other.transform().Position(), Vector3(1, 1, 0));
    EXPECT_FALSE(jump.IsValid());
}

TEST_F(SequenceTest, LoopsReplayTheTimelineAndCallbacksInBothDirections) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Fires once per pass in either direction, so it equals the number of loops.
        int callbackCount;    // the callback at 0.5 s
        // Counts forward passes only, because playing backwards does not complete the tween: yoyo
        // x2 has one forward pass and yoyo x3 has two.
        int nestedCompletes;  // the nested tween's OnComplete
        float aAtEnd;
    };
    const Case cases[] = {
        {"restart x2", 2, LoopType::Restart, 2, 2, 1},
        {"yoyo x2", 2, LoopType::Yoyo, 2, 1, 0},
        {"yoyo x3", 3, LoopType::Yoyo, 3, 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        a = 0;
        int callbacks = 0, nestedCompletes = 0, sequenceCompletes = 0;
        Sequence s = Tweens::MakeSequence();
        s.AppendInterval(0.5f)
            .AppendCallback([&] { ++callbacks; })
            .Append(Drive(a, 0.5f).OnComplete([&] { ++nestedCompletes; }))
            .SetLoops(k.loops, k.type)
            .OnComplete([&] { ++sequenceCompletes; });
        // One pass lasts 1 s, so this is 0.25 s into the second. A restart is still in the
        // interval with the tween back at 0; a yoyo is at 0.75 on the timeline, halfway through
        // the tween.
        world.StepSeconds(1.25f);
        if (k.type == LoopType::Restart)
            EXPECT_FLOAT_EQ(a, 0) << "the restart rewound the nested tween";
        else
            EXPECT_NEAR(a, 0.5f, 1e-3f) << "playing backwards";
        // Brings the total to 4.25 s, past the 3 s of the longest case.
        world.StepSeconds(3);
        EXPECT_EQ(callbacks, k.callbackCount);
        EXPECT_EQ(nestedCompletes, k.nestedCompletes);
        EXPECT_EQ(sequenceCompletes, 1);
        EXPECT_FLOAT_EQ(a, k.aAtEnd);
        EXPECT_FALSE(s.IsValid());
    }
}

TEST_F(SequenceTest, NestedTargetDestroyedMidwayLeavesTheRestRunning) {
    GameObject& box = GameObject::Create("Box");
    Ref<GameObject> ref(box);
    bool nestedKilled = false, sequenceDone = false;
    Sequence s = Tweens::MakeSequence();
    s.Append(Tweens::Move(box.transform(), {5, 0, 0}, 1).OnKill([&] { nestedKilled = true; }))
        .Join(Drive(a, 1))
        .OnComplete([&] { sequenceDone = true; });
    world.StepSeconds(0.5f);
    Destroy(box);
    // At 1.1 s the sequence is past its end. The move died with its target, but the joined tween
    // has to reach 1 and the sequence has to complete as usual.
    world.StepSeconds(0.6f);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_TRUE(nestedKilled);
    EXPECT_TRUE(sequenceDone);
    EXPECT_FLOAT_EQ(a, 1);
    // Losing a target midway is an ordinary event and leaves nothing in the log.
    EXPECT_TRUE(world.log.Lines().empty());
}

TEST_F(SequenceTest, KillingASequenceKillsWhatItHoldsAndCompletingRunsItsCallbacks) {
    bool nestedKilled = false;
    Tween nested = Drive(a, 1).OnKill([&] { nestedKilled = true; });
    Sequence s = Tweens::MakeSequence();
    s.Append(nested).AppendCallback([this] { calls.push_back("callback"); }).Append(Drive(b, 1));
    world.StepSeconds(0.5f);
    // Passing true jumps to the end of the timeline before killing. The half-finished tween gets
    // its end value, the callback fires, and the tween that had not begun is taken to 1 as well.
    s.Kill(true);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback"}));
    EXPECT_TRUE(nestedKilled);
    EXPECT_FALSE(nested.IsValid());

    // Killing a nested tween alone takes it out; its sequence runs on.
    Sequence t = Tweens::MakeSequence();
    Tween first = Drive(a, 1);
    t.Append(first).Join(Drive(c, 1));
    // The first half of the test left a at 1; clearing it lets the checks below see only what the
    // new tweens write.
    a = c = 0;
    world.StepSeconds(0.5f);
    first.Kill();
    world.StepSeconds(0.6f);
    // Killed without completing, the tween leaves its value where it was at 0.5 s, while the
    // joined one goes on to 1.
    EXPECT_NEAR(a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_FALSE(t.IsValid());
}

TEST_F(SequenceTest, RefusedItemsAreLoggedAndChangeNothing) {
    world.ExpectError("Sequence refused an item: the tween is dead");
    world.ExpectError("Sequence refused an item: the tween already started");
    world.ExpectError("Sequence refused an item: a sequence cannot hold itself");
    world.ExpectError("Sequence refused an item: the tween is already in a sequence");
    world.ExpectError("Sequence refused an item: the sequence is inside another sequence");
    world.ExpectError("Sequence refused an item: the sequence already started");
    Tween started = Drive(a, 1);
    // This step is what makes the tween count as started. It comes before the sequences are made,
    // so that they do not start with it.
    world.Step();
    Tween dead = Drive(b, 1);
    dead.Kill();
    Sequence other = Tweens::MakeSequence();
    Tween inOther = Drive(c, 1);
    other.Append(inOther);
    // No frame may pass between here and the end of the table, or this sequence would have started
    // and each append would be refused for that reason instead.
    Sequence s = Tweens::MakeSequence();
    s.Append(Drive(c, 0.5f));

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* reason;
    };
    const Case cases[] = {
        {"dead tween", [&] { s.Append(dead); }, "the tween is dead"},
        {"started tween", [&] { s.Append(started); }, "the tween already started"},
        {"itself", [&] { s.Append(s); }, "a sequence cannot hold itself"},
        {"already nested", [&] { s.Join(inOther); }, "the tween is already in a sequence"},
        {"into a nested sequence",
         [&] {
             // Appending the inner sequence to the other one succeeds. The error comes from the
             // next append, because a nested sequence accepts no more items.
             Sequence inner = Tweens::MakeSequence();
             other.Append(inner);
             inner.Append(Drive(c, 1));
         },
         "the sequence is inside another sequence"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case, so that the count of exactly one error belongs to this case
        // alone.
        world.log.Clear();
        k.act();
        EXPECT_EQ(world.log.Count(LogLevel::Error, std::string("Sequence refused an item: ") + k.reason), 1);
        EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    }
    // Starts the sequence, which closes it to new items; even a bare interval is refused from now
    // on.
    world.Step();
    world.log.Clear();
    s.AppendInterval(1);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "the sequence already started"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);

    // An endless nested tween plays once, with a warning.
    Sequence e = Tweens::MakeSequence();
    e.Append(Drive(a, 1).SetLoops(-1));
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "A nested tween cannot loop for ever"));
    // The length counts a single pass, since an endless item would leave the sequence without an
    // end.
    EXPECT_FLOAT_EQ(e.Duration(), 1);
}

TEST_F(SequenceTest, SequencesNestInsideSequences) {
    Sequence inner = Tweens::MakeSequence();
    inner.Append(Drive(a, 0.5f)).Append(Drive(b, 0.5f));
    Sequence outer = Tweens::MakeSequence();
    outer.AppendInterval(0.5f).Append(inner).Append(Drive(c, 0.5f)).SetLoops(2, LoopType::Yoyo);
    // The length of one pass: 0.5 for the interval, 1 for the inner sequence and 0.5 for the last
    // tween. The two yoyo passes take 4 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    // The inner sequence is 0.75 s along: its first tween is finished and its second halfway.
    world.StepSeconds(1.25f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(c, 0);
    world.StepSeconds(1.5f);  // 2.75 s: backwards, inside the inner sequence again
    EXPECT_FLOAT_EQ(c, 0);
    // 0.75 s into the backward pass is again 1.25 on the timeline, so the value matches the one
    // from the way forward.
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    // Ends at 4.75 s, after both passes. The timeline is back at its start, and the inner sequence
    // has ended together with the outer one.
    world.StepSeconds(2);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FALSE(outer.IsValid());
    EXPECT_FALSE(inner.IsValid());
}

TEST_F(SequenceTest, SequenceOnRealTimeRunsWhilePaused) {
    Time::SetTimeScale(0);
    bool done = false;
    Sequence s = Tweens::MakeSequence();
    // SetUpdate(true) puts the sequence on real time; on game time it would stand still, since the
    // time scale is 0.
    s.Append(Drive(a, 0.5f)).AppendCallback([&] { done = true; }).SetUpdate(true);
    world.StepSeconds(0.55f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(a, 1);
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace qb
