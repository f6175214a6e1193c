// The animator: state times and lengths, Play, parameters and transitions, events, property curves, the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Parses a controller for the tests below. It uses EXPECT because gtest's ASSERT macros need a
// function that returns void. On bad JSON the failure is recorded with its message and the caller
// gets a null pointer.
std::shared_ptr<const AnimatorController> Controller(std::string_view json) {
    auto c = AnimatorController::Parse(json, "test");
    EXPECT_TRUE(c.Ok()) << c.ErrorMessage();
    return c.Ok() ? c.Value() : nullptr;
}

// A component with one animatable float, as a UI canvas group would have.
class Fader : public Component {
    QB_COMPONENT(Fader)
public:
    // Starts at 1 so that a clip whose first key is 0 visibly changes it.
    float alpha = 1;
};

class AnimatorTest : public test::EngineTest {
protected:
    // Puts an animator on a new object at each call, so a test can make several that share no
    // state. The name matters to tests that read the log, since warnings begin with "Animator on
    // 'Dialog'".
    Animator& Make(std::string_view json, std::string_view name = "Dialog") {
        GameObject& go = GameObject::Create(name);
        Animator& a = go.AddComponent<Animator>();
        a.SetController(Controller(json));
        return a;
    }
    // Reads the current state, which during a cross-fade is still the source and not the target.
    static float Normalized(const Animator& a) { return a.GetCurrentStateInfo().normalizedTime; }
};

// Covers a looping state, a one-shot state and one of length 0. There are no transitions, so a
// state changes here through Play alone.
constexpr std::string_view kStates = R"({
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Show", "length": 0.5},
    {"name": "Empty", "length": 0}
  ]})";

TEST_F(AnimatorTest, StateLengthsAndNormalisedTime) {
    Animator& a = Make(kStates);
    AnimatorStateInfo idle = a.GetCurrentStateInfo();
    EXPECT_TRUE(idle.IsName("Idle")) << "the first state is the default";
    EXPECT_EQ(idle.length, 1.0f);
    EXPECT_TRUE(idle.loop);

    // The two updates add up to 1.5 s of a 1 s loop, and the normalised time is 1.5 and not
    // wrapped to 0.5.
    a.Advance(0.25f);
    a.Advance(1.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 1.5f) << "a looping state counts its loops";

    a.Play("Show");
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle")) << "Play takes effect at the next update";
    // This update is spent on the switch: its 0.25 s are not added to Show, which stands at 0
    // afterwards.
    a.Advance(0.25f);
    AnimatorStateInfo show = a.GetCurrentStateInfo();
    EXPECT_TRUE(show.IsName("Show"));
    EXPECT_EQ(show.length, 0.5f);
    EXPECT_FALSE(show.loop);
    EXPECT_EQ(show.normalizedTime, 0.0f) << "the update that switches does not advance the new state";
    a.Advance(0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 0.5f);
    // Show is 0.5 s long, so this update adds 1.0 to the 0.5 already reached. Normalised time is
    // not clamped at 1 for a state that does not loop.
    a.Advance(0.5f);
    EXPECT_FLOAT_EQ(Normalized(a), 1.5f) << "a finished clip holds its last frame while its time runs on";

    // Show is already current, so this also covers restarting a state. The arguments after the
    // name are the layer and the normalised start time; the 0.1 s of the next update is again not
    // added.
    a.Play("Show", 0, 0.5f);
    a.Advance(0.1f);
    EXPECT_FLOAT_EQ(Normalized(a), 0.5f) << "Play starts part-way at the given normalised time";

    a.Play(Animator::StringToHash("Empty"));
    a.Advance(0.1f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Empty")) << "Play by hash";
    // A length of 0 leaves nothing to divide by, so the time is reported as 1, which lets code
    // that waits for the end go on.
    EXPECT_EQ(Normalized(a), 1.0f) << "an empty state is finished as soon as it is entered";
}

TEST_F(AnimatorTest, StringToHashIsStableAndHasStateUsesIt) {
    // The static_asserts require the hash to be usable at compile time. The unsigned 32-bit result
    // is kept as a signed number, so 2166136261 becomes -2128831035, and negative hashes are
    // normal.
    static_assert(Animator::StringToHash("") == static_cast<std::int32_t>(2166136261u), "FNV-1a offset basis");
    static_assert(Animator::StringToHash("a") == static_cast<std::int32_t>(0xe40c292cu), "FNV-1a of 'a'");
    EXPECT_NE(Animator::StringToHash("Show"), Animator::StringToHash("Hide"));

    Animator& a = Make(kStates);
    EXPECT_TRUE(a.HasState("Show"));
    EXPECT_TRUE(a.HasState(0, Animator::StringToHash("Show")));
    EXPECT_FALSE(a.HasState("Hide"));
    // The hash is known, so it is the layer index 1 that makes the answer false.
    EXPECT_FALSE(a.HasState(1, Animator::StringToHash("Show"))) << "there is one layer";
}

TEST_F(AnimatorTest, UnknownStatesAndParametersAreLoggedOnceAndIgnored) {
    Animator& a = Make(kStates);
    // Every unknown name is used twice, which is what shows that its warning is not repeated.
    a.Play("Hide");
    a.Play("Hide");
    a.SetBool("Running", true);
    a.SetBool("Running", true);
    // An update has to pass before the check, since Play takes effect there. The refused Play left
    // nothing pending and Idle goes on.
    a.Advance(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "Animator on 'Dialog': no state 'Hide'"), 1);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "Animator on 'Dialog': no parameter 'Running'"), 1);
    // Counts all lines, so that no further message slips in beside the two expected ones.
    EXPECT_EQ(world.log.Lines().size(), 2u);
}

TEST_F(AnimatorTest, AdvancesInTheAnimatorsStageWithGameTimeAndSpeed) {
    Animator& a = Make(kStates);
    // No call to Advance here: stepping the world runs the animator's stage, which passes on the
    // frame's game time.
    world.StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 0.5f);

    a.SetSpeed(2);
    // Two units of clip time per unit of game time: 0.5 + 2 * 0.25 = 1.0.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 1.0f) << "speed multiplies game time";

    a.SetSpeed(-3);
    EXPECT_EQ(a.Speed(), 0.0f) << "negative speeds are taken as 0";
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 1.0f);

    // Speed goes back to 1 first, so that the time scale alone can be what stops the clip.
    a.SetSpeed(1);
    Time::SetTimeScale(0);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 1.0f) << "no game time passes at time scale 0";
}

TEST_F(AnimatorTest, DisabledAnimatorsDoNotAdvanceAndKeepTheirPlay) {
    Animator& a = Make(kStates);
    world.Step(0.25f);
    a.SetEnabled(false);
    // The request is kept while the animator is disabled, and no update looks at it until the
    // animator is enabled again.
    a.Play("Show");
    world.StepFrames(3, 0.25f);
    a.Advance(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_FLOAT_EQ(Normalized(a), 0.25f) << "neither the stage nor a call by hand advances it";

    a.SetEnabled(true);
    // This frame carries out the stored Play, which leaves Show at time 0. The next check relies
    // on that.
    world.Step(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Show")) << "the Play asked for while disabled applies now";

    a.gameObject().SetActive(false);
    world.StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 0.0f) << "an inactive object's animator does not advance either";
    a.gameObject().SetActive(true);
    // Adds 0.25 s of a 0.5 s clip, giving 0.5. The two frames spent inactive are not caught up on.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(Normalized(a), 0.5f);
}

// --- Parameters and transitions

constexpr std::string_view kGraph = R"({
  "parameters": [
    {"name": "B", "type": "bool"}, {"name": "I", "type": "int", "default": 1},
    {"name": "F", "type": "float", "default": 0.25}, {"name": "T", "type": "trigger"},
    {"name": "Any", "type": "bool"}
  ],
  "states": [
    {"name": "Start", "length": 1, "loop": true, "transitions": [
      {"to": "ByBool", "conditions": [{"parameter": "B"}]},
      {"to": "ByInt", "conditions": [{"parameter": "I", "mode": "equals", "threshold": 3}]},
      {"to": "ByFloat", "conditions": [{"parameter": "F", "mode": "greater", "threshold": 0.5}]},
      {"to": "ByTrigger", "conditions": [{"parameter": "T"}]},
      {"to": "ByExit", "exitTime": 0.5, "conditions": [{"parameter": "I", "mode": "less", "threshold": 0}]},
      {"to": "ByBoolAndInt", "conditions": [{"parameter": "B", "mode": "ifNot"},
                                            {"parameter": "I", "mode": "notEqual", "threshold": 1}]}
    ]},
    {"name": "ByBool", "transitions": [{"to": "ByInt", "conditions": [{"parameter": "B"}]}]},
    {"name": "ByInt"}, {"name": "ByFloat"}, {"name": "ByExit"}, {"name": "ByBoolAndInt"},
    {"name": "ByTrigger", "transitions": [{"to": "Start", "conditions": [{"parameter": "T"}]}]},
    {"name": "Hurt", "transitions": [{"to": "Start", "exitTime": 1}]}
  ],
  "anyState": [{"to": "Hurt", "conditions": [{"parameter": "Any"}]}]
})";

// One case: change some parameters, run a single update, and name the state that must be current
// afterwards.
struct TransitionCase {
    const char* name;
    std::function<void(Animator&)> set;
    float seconds;  // time of the update after setting
    const char* expected;
};

TEST_F(AnimatorTest, TransitionConditionsOrderAndExitTime) {
    const TransitionCase cases[] = {
        {"nothing holds", [](Animator&) {}, 0.25f, "Start"},
        {"bool if", [](Animator& a) { a.SetBool("B", true); }, 0, "ByBool"},
        {"int equals", [](Animator& a) { a.SetInteger("I", 3); }, 0, "ByInt"},
        {"float greater is strict", [](Animator& a) { a.SetFloat("F", 0.5f); }, 0, "Start"},
        {"float greater", [](Animator& a) { a.SetFloat("F", 0.75f); }, 0, "ByFloat"},
        {"trigger", [](Animator& a) { a.SetTrigger("T"); }, 0, "ByTrigger"},
        {"exit time not reached", [](Animator& a) { a.SetInteger("I", -1); }, 0.25f, "ByBoolAndInt"},
        {"exit time reached", [](Animator& a) { a.SetInteger("I", -1); }, 0.5f, "ByExit"},
        {"the first ready in declared order wins",
         [](Animator& a) {
             a.SetBool("B", true);
             a.SetInteger("I", 3);
         },
         0, "ByBool"},
        {"any-state transitions come first",
         [](Animator& a) {
             a.SetBool("B", true);
             a.SetBool("Any", true);
         },
         0, "Hurt"},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new animator per case brings back the default parameters and the Start state.
        Animator& a = Make(kGraph);
        c.set(a);
        a.Advance(c.seconds);
        EXPECT_TRUE(a.GetCurrentStateInfo().IsName(c.expected));
        // Start is 1 s long, so its normalised time equals the seconds passed. A state that was
        // just entered stands at 0, even when the update had time to spend. The conversion to
        // std::string makes this compare text and not pointers.
        EXPECT_EQ(a.GetCurrentStateInfo().normalizedTime, c.expected == std::string("Start") ? c.seconds : 0.0f);
    }
}

TEST_F(AnimatorTest, OneTransitionPerUpdateAndAnyStateSkipsTheCurrentState) {
    Animator& a = Make(kGraph);
    a.SetBool("B", true);
    // Conditions are tested even in an update of 0 seconds, which lets a test drive transitions
    // without moving a clip.
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("ByBool")) << "ByBool -> ByInt also holds, but waits an update";
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("ByInt"));

    // Any is a bool and stays true, so the any-state condition still holds in the second update
    // below.
    a.SetBool("Any", true);
    // The first update enters Hurt at 0 and the second moves it to 0.25 of its default length of 1
    // s. If Hurt could be its own target, it would be back at 0.
    a.Advance(0.25f);
    a.Advance(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Hurt"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.25f) << "the any-state transition does not restart it";
}

TEST_F(AnimatorTest, TriggersAreConsumedOnce) {
    Animator& a = Make(kGraph);
    a.SetTrigger("T");
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("ByTrigger"));
    // ByTrigger's own transition tests the same trigger, so a trigger left set would send the
    // animator straight back to Start.
    EXPECT_FALSE(a.GetTrigger("T")) << "the transition consumed it";
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("ByTrigger")) << "ByTrigger -> Start needs a new trigger";

    a.SetTrigger("T");
    // Resetting before the next update withdraws the trigger, as transitions look at it during an
    // update and not when it is set.
    a.ResetTrigger("T");
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("ByTrigger"));

    // A trigger no transition tests stays set.
    a.Play("ByInt");
    a.SetTrigger("T");
    // The pending Play goes before the transitions of the state being left. Otherwise ByTrigger ->
    // Start would fire here and use up the trigger.
    a.Advance(0);
    // Now ByInt is current. It has no transitions, and the any-state one tests a different
    // parameter, so nothing takes the trigger.
    a.Advance(0);
    EXPECT_TRUE(a.GetTrigger("T"));
}

TEST_F(AnimatorTest, WrongParameterTypesAreRefused) {
    Animator& a = Make(kGraph);
    // The setter must fit the declared type. A mismatch is logged and the value stays as it was;
    // nothing is converted.
    a.SetFloat("B", 1);
    a.SetBool("I", true);
    EXPECT_FALSE(a.GetBool("B"));
    EXPECT_EQ(a.GetInteger("I"), 1) << "defaults come from the controller";
    EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("F")), 0.25f);
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "parameter 'B' is bool, not float"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "parameter 'I' is int, not bool"));
    // Also shows that the three reads above, which use the right types, log nothing.
    EXPECT_EQ(world.log.Lines().size(), 2u);
}

TEST_F(AnimatorTest, CrossFadeKeepsTheSourceCurrentUntilItEnds) {
    Animator& a = Make(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "states": [
        {"name": "A", "length": 1, "loop": true,
         "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "Go"}]}]},
        {"name": "B", "length": 2}
      ]})");
    a.SetBool("Go", true);
    // This update starts the fade and adds no time to it: the fade is at 0 s, and B is the next
    // state at time 0.
    a.Advance(0.25f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("A"));
    EXPECT_TRUE(a.GetNextStateInfo().IsName("B"));
    a.Advance(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("A"));
    // B has run 0.25 s of its 2 s, which is 0.125. The fade is halfway through its 0.5 s.
    EXPECT_FLOAT_EQ(a.GetNextStateInfo().normalizedTime, 0.125f);
    // The fade reaches 0.5 s and ends. B takes over as current with the time it has gathered, 0.5
    // / 2 = 0.25, and does not start again.
    a.Advance(0.25f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("B"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.25f) << "B ran during the fade";
    // Outside a transition there is no next state, which shows as a name hash of 0.
    EXPECT_EQ(a.GetNextStateInfo().shortNameHash, 0);
}

// --- Events

class EventLog {
public:
    // The handler keeps a pointer to this log and a reference to the animator, so both must be
    // alive whenever an event can fire. The function name is copied.
    void Listen(Animator& a, const std::string& function) {
        a.AddEventHandler(function, [this, function, &a] {
            calls.push_back(function + "@" + ToText(a.GetCurrentStateInfo().normalizedTime));
        });
    }
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirTime) {
    Animator& a = Make(R"({"states": [{"name": "Spin", "length": 1, "loop": true, "events": [
        {"time": 0.5, "function": "Mid"}, {"time": 0, "function": "Begin"}, {"time": 1, "function": "End"}]}]})");
    EventLog log;
    for (const char* f : {"Begin", "Mid", "End"}) log.Listen(a, f);
    // Eight updates cover two loops. An event on the boundary between updates belongs to the one
    // that starts there: Mid at 0.5 fires in the step from 0.5 to 0.75. The end of the clip is the
    // exception, as End fires in the update that reaches 1, and Begin of the next loop follows one
    // update later.
    for (int i = 0; i < 8; ++i) a.Advance(0.25f);
    // Handlers run after the update, so they see the time it reached.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"Begin@0.25", "Mid@0.75", "End@1", "Begin@1.25", "Mid@1.75", "End@2"}));

    log.calls.clear();
    // Goes from 2 to 4.25: two full loops with three events each, then Begin of the loop that
    // starts at 4. That makes seven calls, and all of them see 4.25.
    a.Advance(2.25f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Begin@4.25", "Mid@4.25", "End@4.25", "Begin@4.25", "Mid@4.25",
                                                   "End@4.25", "Begin@4.25"}))
        << "one long update runs each loop's events, in clip order";
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(AnimatorTest, EventsOfAOneShotClipFireOnceAndUnhandledOnesAreLoggedOnce) {
    Animator& a = Make(R"({"states": [
        {"name": "Idle", "length": 1, "loop": true},
        {"name": "Show", "length": 0.5, "events": [{"time": 0.5, "function": "Shown"},
                                                    {"time": 0.2, "function": "PlaySound"}]}]})");
    EventLog log;
    log.Listen(a, "Shown");
    // Half of 0.5 s is 0.25 s, which is past PlaySound at 0.2 s, so this play skips that event.
    a.Play("Show", 0, 0.5f);
    // Carries out the Play, so that the frames below all count as clip time.
    a.Advance(0);
    // The clip ends after two of these frames. The other eight run beyond the end and must not
    // fire Shown again.
    world.StepFrames(10, 0.125f);
    // Played from the start, the clip now crosses 0.2 s, and this is where the warning about
    // PlaySound comes from.
    a.Play("Show");
    world.StepFrames(10, 0.125f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Shown@1", "Shown@1"}))
        << "the end event fires on reaching the end, once per play; starting at 0.5 skips the earlier event";
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "Animator on 'Dialog': no handler for event 'PlaySound'"), 1);
}

TEST_F(AnimatorTest, EventHandlersMayPlayOrDisable) {
    Animator& a = Make(R"({"states": [
        {"name": "A", "length": 0.1, "loop": true, "events": [{"time": 0, "function": "First"},
                                                              {"time": 0.05, "function": "Second"}]},
        {"name": "B", "length": 1}]})");
    int second = 0;
    // Play inside a handler is a request for the next update, as it is anywhere else, so the
    // events still to run are not affected.
    a.AddEventHandler("First", [&a] { a.Play("B"); });
    a.AddEventHandler("Second", [&second] { ++second; });
    // The update covers two and a half loops of 0.1 s. Second lies at 0.05 and 0.15 s; the one at
    // 0.25 s falls on the end of the update and is left for the next.
    a.Advance(0.25f);
    EXPECT_EQ(second, 2) << "the rest of the update's events still run";
    a.Advance(0);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("B"));

    a.Play("A");
    a.Advance(0);
    // Added beside the first handler for this event, which stays registered. The returned id is
    // what RemoveEventHandler takes.
    int first = a.AddEventHandler("First", [&a] { a.SetEnabled(false); });
    // First fires at time 0 and disables the animator, so the calls to Second that would follow in
    // this update do not happen.
    a.Advance(0.25f);
    EXPECT_EQ(second, 2) << "disabling in a handler drops the update's remaining events";
    a.RemoveEventHandler(first);
}

// --- Property curves

class AnimatorCurveTest : public AnimatorTest {
protected:
    void SetUp() override {
        // The 1 is how many numbers the property takes. The setter gets a Vector4 whatever the
        // size, and a single number arrives in x.
        alphaId_ =
            AnimatedProperties::RegisterComponent<Fader>("alpha", 1, [](Fader& f, const Vector4& v) { f.alpha = v.x; });
    }
    // The registration is not tied to a fixture object, so it would stay in place for later tests
    // if it were not undone here.
    void TearDown() override { AnimatedProperties::Unregister(alphaId_); }
    int alphaId_ = 0;
};

// Show and Hide both drive alpha, while scale belongs to Show and position to Hide. That lets the
// fade test tell a blended property from one that a single state drives.
constexpr std::string_view kScreen = R"({
  "parameters": [{"name": "Close", "type": "trigger"}],
  "states": [
    {"name": "Default", "length": 0},
    {"name": "Show", "length": 1, "curves": [
       {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
       {"path": "Panel/Box", "property": "scale",
        "keys": [{"time": 0, "value": [0.5, 0.5, 0.5]}, {"time": 0.5, "value": [1, 1, 1]}]}],
     "transitions": [{"to": "Hide", "duration": 0.5, "conditions": [{"parameter": "Close"}]}]},
    {"name": "Hide", "length": 0.5, "curves": [
       {"property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]},
       {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, -2, 0]}]}]}
  ]})";

TEST_F(AnimatorCurveTest, ShowAndHideClipsDriveBoundProperties) {
    Animator& a = Make(kScreen);
    Fader& fader = a.gameObject().AddComponent<Fader>();
    GameObject& panel = GameObject::Create("Panel");
    // Paths in curves start below the animator's own object, so "Panel/Box" needs this parent
    // chain.
    panel.transform().SetParent(&a.transform());
    GameObject& box = GameObject::Create("Box");
    box.transform().SetParent(&panel.transform());

    a.Play("Show");
    // The update that switches also writes the curves at time 0, so Show's first keys are visible
    // in the same frame.
    world.Step(0.25f);
    EXPECT_EQ(fader.alpha, 0.0f) << "the first frame of Show";
    EXPECT_EQ(box.transform().LocalScale(), Vector3(0.5f)) << "a curve reaches a child by its path";
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.25f);
    // Each curve runs on its own keys: 0.25 s is a quarter of alpha's 1 s but half of the scale's
    // 0.5 s, giving 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(box.transform().LocalScale().y, 0.75f);
    world.StepFrames(4, 0.25f);
    EXPECT_EQ(fader.alpha, 1.0f) << "held at the last key";
    EXPECT_EQ(box.transform().LocalScale(), Vector3(1));

    a.Play("Hide");
    // One frame to switch, one to move: 0.25 s into Hide's 0.5 s puts alpha at 0.5 and y at -1.
    world.StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.5f);
    EXPECT_FLOAT_EQ(a.transform().LocalPosition().y, -1.0f);
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(AnimatorCurveTest, CrossFadeBlendsTheCurvesOfBothStates) {
    Animator& a = Make(kScreen);
    Fader& fader = a.gameObject().AddComponent<Fader>();
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&a.transform());
    GameObject::Create("Box").transform().SetParent(&panel.transform());
    // Starts Show at its end, where alpha holds 1 and stays constant during the fade.
    a.Play("Show", 0, 1);
    a.Advance(0);
    a.SetTrigger("Close");
    // Starts the fade without using up time, so the next update takes it exactly halfway.
    a.Advance(0);
    a.Advance(0.25f);
    // Show holds 1, Hide is at 0.25 s (0.5); halfway through the fade: 0.75.
    EXPECT_FLOAT_EQ(fader.alpha, 0.75f);
    // At 0.25 s Hide's own curve gives y = -1. Weighting it against the resting position of 0
    // would give -0.5.
    EXPECT_FLOAT_EQ(a.transform().LocalPosition().y, -1.0f) << "a property only the target drives takes its value";
}

TEST_F(AnimatorCurveTest, AnActiveCurveSwitchesAChildOnAndOffAtHalf) {
    Animator& a = Make(R"({"states": [{"name": "Claim", "length": 1, "curves": [
        {"path": "Tick", "property": "active", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"path": "Frame", "property": "active", "keys": [{"time": 0, "value": 1}, {"time": 0.2, "value": 0}]}]}]})");
    GameObject& tick = GameObject::Create("Tick");
    tick.transform().SetParent(&a.transform());
    // Starts switched off, so that the path lookup has to find an inactive child.
    tick.SetActive(false);
    GameObject& frame = GameObject::Create("Frame");
    frame.transform().SetParent(&a.transform());
    // Claim is already current as the first state. Playing it again makes the next step show its
    // first frame, and not 0.25 s.
    a.Play("Claim");
    world.Step(0.25f);
    EXPECT_FALSE(tick.ActiveSelf());
    EXPECT_TRUE(frame.ActiveSelf()) << "the first frame of the clip";
    world.Step(0.25f);
    EXPECT_FALSE(tick.ActiveSelf()) << "0.25 is below one half";
    // The frame's curve ended at 0.2 s with the value 0, which holds from then on.
    EXPECT_FALSE(frame.ActiveSelf());
    // Brings the clip to 0.75 s, where the tick's curve is at 0.75 and above one half.
    world.Step(0.5f);
    EXPECT_TRUE(tick.ActiveSelf()) << "an inactive child is reached by its path and switched on";
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(AnimatorCurveTest, PropertiesTheObjectLacksAreLoggedOnce) {
    Animator& a = Make(kScreen, "Bare");
    a.Play("Show");
    // The missing targets concern the animator in all three frames, but each is reported a single
    // time.
    world.StepFrames(3);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "Animator on 'Bare': 'Bare' has no animated property 'alpha'"), 1);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "Animator on 'Bare': no child 'Panel/Box'"), 1);

    // Adding the component later is seen once the animator is enabled again.
    Fader& fader = a.gameObject().AddComponent<Fader>();
    // Enabling again makes the animator look up its targets anew; adding a component does not do
    // so by itself.
    a.SetEnabled(false);
    a.SetEnabled(true);
    a.Play("Show", 0, 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(fader.alpha, 0.5f);
}

// --- Awaiting a state

TEST_F(AnimatorTest, WaitForStateEnd) {
    Animator& a = Make(kStates);
    a.Play("Show");
    // Show is not current yet at this point. The wait must accept a state that a pending Play is
    // about to enter and not take Idle for a replacement.
    Task<bool> played = Animator::WaitForStateEnd(a, Animator::StringToHash("Show"));
    int frames = 0;
    // The limit of 100 frames turns a task that never completes into a failed check and not an
    // endless loop.
    while (!played.IsCompleted() && frames < 100) {
        world.Step(0.1f);
        ++frames;
    }
    EXPECT_TRUE(played.Result());
    EXPECT_EQ(frames, 7) << "Play applies in frame 1, five frames of 0.1 s, seen in the next frame's task pass";

    a.Play("Show");
    Task<bool> replaced = Animator::WaitForStateEnd(a, Animator::StringToHash("Show"));
    // Show is entered in the first frame and has run 0.1 s of its 0.5 s after the second, so the
    // wait is still open when Idle is asked for.
    world.StepFrames(2, 0.1f);
    a.Play("Idle");
    world.StepFrames(2, 0.1f);
    ASSERT_TRUE(replaced.IsCompleted());
    EXPECT_FALSE(replaced.Result()) << "another state took over";

    Task<bool> missing = Animator::WaitForStateEnd(a, Animator::StringToHash("Nope"));
    // No frame is stepped before this check: a state the controller does not have ends the wait at
    // once with false.
    ASSERT_TRUE(missing.IsCompleted());
    EXPECT_FALSE(missing.Result());

    a.Play("Show");
    Task<bool> destroyed = Animator::WaitForStateEnd(a, Animator::StringToHash("Show"));
    // The wait is still open when its animator goes away. It must end with false and not hang, and
    // a is not to be used after the frames below.
    Destroy(a.gameObject());
    world.StepFrames(2, 0.1f);
    ASSERT_TRUE(destroyed.IsCompleted());
    EXPECT_FALSE(destroyed.Result());
}

TEST_F(AnimatorTest, BuilderMakesTheSameController) {
    AnimatorControllerBuilder b;
    b.Parameter("Running", AnimatorParameterType::Bool);
    b.State({.name = "Idle", .length = 1, .loop = true});
    b.State({.name = "Run", .length = 0.5f, .loop = true});
    // The condition names no mode, and the default tests the bool for true, like a condition
    // without a mode in a file.
    b.Transition({.from = "Idle", .to = "Run", .conditions = {{"Running"}}});
    b.Transition({.from = "Run", .to = "Idle", .conditions = {{"Running", AnimatorConditionMode::IfNot}}});
    auto built = b.Build();
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    Animator& a = GameObject::Create("Avatar").AddComponent<Animator>();
    a.SetController(built.Value());
    a.SetBool("Running", true);
    // The transition gives no duration, so a single frame completes the switch and Run is already
    // current.
    world.Step();
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Run"));
    EXPECT_EQ(a.GetCurrentStateInfo().length, 0.5f);
    a.SetBool("Running", false);
    // Run -> Idle needs the bool to be false, so clearing it is enough to go back; no exit time is
    // involved.
    world.Step();
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
}

}  // namespace
}  // namespace qb
