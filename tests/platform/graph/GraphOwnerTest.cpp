// Running graphs: the evaluation order, start and restart, stop on disable, blackboard bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestTasks.h"
#include "platform/graph/Graph.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using test::Trace;
using Lines = std::vector<std::string>;

// A Probe condition node.
std::string P(const std::string& id, bool result) {
    // The bool is written without quotes because "result" takes a bool, not text. The id is pasted
    // in unescaped, so it must hold no quotes or backslashes. Asking the node adds the id and a
    // question mark to the trace: P("s", true) leaves "s?".
    return R"({"task": "Probe", "parameters": {"id": ")" + id + R"(", "result": )" + (result ? "true" : "false") + "}}";
}
// A Step action node.
std::string A(const std::string& id, int endAfter = -1, bool success = true) {
    // endAfter is the number of updates before the action ends: 2 ends it in its second update, 0
    // in its start step, and -1 keeps it running until it is stopped. The trace shows the id with
    // ".execute", ".update" or ".stop".
    return R"({"task": "Step", "parameters": {"id": ")" + id + R"(", "endAfter": )" + std::to_string(endAfter) +
           R"(, "success": )" + (success ? "true" : "false") + "}}";
}

// The tests build a graph from JSON, step the world and compare the lines that the test tasks
// wrote to the shared trace. The order of those lines is what shows the order in which conditions
// are asked and actions run.
class GraphOwnerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::RegisterTestTasks();
        // The trace is shared between tests, so lines left by an earlier one must not count here.
        Trace().clear();
    }
    // Creates an object with a GraphOwner and gives it the parsed graph, without starting it. If
    // the JSON is refused, the test is marked as failed and the owner comes back without a graph,
    // so a later StartBehaviour returns false.
    GraphOwner& Make(const std::string& json, std::string_view name = "Npc") {
        GraphOwner& owner = GameObject::Create(name).AddComponent<GraphOwner>();
        auto graph = BehaviourGraph::Parse(json, "test.graph.json");
        EXPECT_TRUE(graph.Ok()) << graph.ErrorMessage();
        if (graph.Ok()) owner.SetGraph(graph.Value());
        return owner;
    }
    // Hands out the lines and leaves the trace empty, so a comparison covers just what happened
    // since the previous Take.
    static Lines Take() { return std::exchange(Trace(), {}); }
};

struct OrderCase {
    const char* name;
    std::string graph;
    // Frames stepped after StartBehaviour. The start itself enters the initial state and is not
    // counted.
    int ticks;
    Lines trace;  // from StartBehaviour on
    const char* state;
};

TEST_F(GraphOwnerTest, EvaluationOrder) {
    // A tick tries the transitions first and updates the actions after that. In the row on finish
    // transitions, "m" ends at its second update: ticks 1 and 2 ask "c", get false and update "m";
    // tick 3 finds the state finished, asks "f", which is declared first, and goes to "B" without
    // asking "c". A state entered in a tick gets its update in the same tick, but its own
    // transitions wait for the next one.
    const OrderCase cases[] = {
        {"any-state transitions come first; the first true one wins",
         R"({"states": [{"name": "S", "transitions": [{"to": "B", "condition": )" + P("s", true) + R"(}]},
                        {"name": "B"}, {"name": "C"}],
             "anyState": [{"to": "B", "condition": )" +
             P("a1", false) + R"(},
                          {"to": "C", "condition": )" +
             P("a2", true) + R"(},
                          {"to": "B", "condition": )" +
             P("a3", true) + R"(}]})",
         1,
         {"a1?", "a2?"},
         "C"},
        {"then the current state's, in declared order",
         R"({"states": [{"name": "S", "transitions": [{"to": "B", "condition": )" + P("s1", false) + R"(},
                                                      {"to": "C", "condition": )" +
             P("s2", true) + R"(},
                                                      {"to": "B", "condition": )" +
             P("s3", true) + R"(}]},
                        {"name": "B"}, {"name": "C"}],
             "anyState": [{"to": "B", "condition": )" +
             P("a", false) + R"(}]})",
         1,
         {"a?", "s1?", "s2?"},
         "C"},
        {"an any-state transition into the current state is not asked",
         R"({"states": [{"name": "S", "transitions": [{"to": "C", "condition": )" + P("s", true) + R"(}]},
                        {"name": "B"}, {"name": "C"}],
             "anyState": [{"to": "S", "condition": )" +
             P("self", true) + R"(},
                          {"to": "B", "condition": )" +
             P("b", false) + R"(}]})",
         1,
         {"b?", "s?"},
         "C"},
        {"not, all and any ask no more than they need",
         R"({"states": [{"name": "S", "transitions": [
               {"to": "C", "condition": {"not": )" +
             P("n", true) + R"(}},
               {"to": "C", "condition": {"all": [)" +
             P("x", false) + "," + P("y", true) + R"(]}},
               {"to": "B", "condition": {"any": [)" +
             P("z", true) + "," + P("w", true) + R"(]}}]},
             {"name": "B"}, {"name": "C"}]})",
         1,
         {"n?", "x?", "z?"},
         "B"},
        {"finish transitions wait until the state's actions have ended",
         R"({"states": [{"name": "S", "actions": [)" + A("m", 2) + R"(],
                         "transitions": [{"to": "B", "onFinish": "finished", "condition": )" +
             P("f", true) + R"(},
                                         {"to": "C", "condition": )" +
             P("c", false) + R"(}]},
                        {"name": "B"}, {"name": "C"}]})",
         3,
         {"m.execute", "c?", "m.update", "c?", "m.update", "f?"},
         "B"},
        {"success and failure rules; an action that ends in its start step is not updated",
         R"({"states": [{"name": "S", "actions": [)" + A("m", 0, false) + R"(],
                         "transitions": [{"to": "B", "onFinish": "success"},
                                         {"to": "C", "onFinish": "failure", "condition": )" +
             P("f", true) + R"(}]},
                        {"name": "B"}, {"name": "C"}]})",
         1,
         {"m.execute", "f?"},
         "C"},
        {"a state entered in a tick updates its running actions in that tick",
         R"({"states": [{"name": "S", "transitions": [{"to": "B", "condition": )" + P("go", true) + R"(}]},
                        {"name": "B", "actions": [)" +
             A("x", 0) + "," + A("y") + R"(]}]})",
         2,
         {"go?", "x.execute", "y.execute", "y.update", "y.update"},
         "B"},
        {"leaving a state stops its running actions in order, not the ended ones",
         R"({"states": [{"name": "S", "actions": [)" + A("a") + "," + A("b", 0) + "," + A("c") + R"(],
                         "transitions": [{"to": "B", "condition": )" +
             P("t", true) + R"(}]},
                        {"name": "B"}]})",
         1,
         {"a.execute", "b.execute", "c.execute", "t?", "a.stop", "c.stop"},
         "B"},
        {"one transition per tick",
         R"({"states": [{"name": "S", "transitions": [{"to": "B", "condition": )" + P("s", true) + R"(}]},
                        {"name": "B", "transitions": [{"to": "C", "condition": )" +
             P("b", true) + R"(}]},
                        {"name": "C"}]})",
         1,
         {"s?"},
         "B"},
        {"a transition without a condition waits for the state to finish; an empty state is finished",
         R"({"states": [{"name": "S", "actions": [)" + A("m", 1) + R"(], "transitions": [{"to": "B"}]},
                        {"name": "B", "transitions": [{"to": "C"}]}, {"name": "C"}]})",
         3,
         {"m.execute", "m.update"},
         "C"},
        {"a state may lead back to itself",
         R"({"initialState": "S", "states": [{"name": "B"}, {"name": "S", "actions": [)" + A("m") + R"(],
                         "transitions": [{"to": "S", "condition": )" +
             P("again", true) + R"(}]}]})",
         1,
         {"m.execute", "again?", "m.stop", "m.execute", "m.update"},
         "S"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphOwner& owner = Make(c.graph);
        // A start that fails ends the test here, since the trace and state of this row would mean
        // nothing.
        ASSERT_TRUE(owner.StartBehaviour());
        world.StepFrames(c.ticks);
        // Compared before the owner is destroyed, because destroying it may add stop lines that
        // are not part of the row.
        EXPECT_EQ(Take(), c.trace);
        EXPECT_EQ(owner.CurrentStateName(), c.state);
        // Without this the owner would go on ticking in the next rows and mix its lines into their
        // traces.
        Destroy(owner.gameObject());
        // The graph stops when the object is swept in this frame, so the trace is cleared after
        // the step, not before it.
        world.Step();
        Trace().clear();
    }
    // None of the rows may log anything, not even a warning.
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

// The condition is true from the start, so the first tick leaves "S" for "B". Neither action is
// given an endAfter, and both are still running when the tests below stop them.
constexpr const char* kTwoStates = R"({"states": [
    {"name": "S", "actions": [{"task": "Step", "parameters": {"id": "a"}}],
     "transitions": [{"to": "B", "condition": {"task": "Probe", "parameters": {"id": "t", "result": true}}}]},
    {"name": "B", "actions": [{"task": "Step", "parameters": {"id": "b"}}]}]})";

TEST_F(GraphOwnerTest, TicksOncePerFrameFromStartBehaviour) {
    GraphOwner& owner = Make(R"({"states": [{"name": "S", "actions": [)" + A("a") + "]}]}");
    // Stepping before the start shows that having a graph is not enough to run it.
    world.StepFrames(2);
    EXPECT_FALSE(owner.IsRunning());
    EXPECT_EQ(owner.CurrentStateName(), "");
    EXPECT_TRUE(Take().empty()) << "nothing runs before StartBehaviour";

    owner.StartBehaviour();
    EXPECT_EQ(Take(), (Lines{"a.execute"})) << "the initial state is entered inside the call";
    // One update per frame. The start gave no update of its own, so three frames give three lines.
    world.StepFrames(3);
    EXPECT_EQ(Take(), (Lines{"a.update", "a.update", "a.update"}));
}

TEST_F(GraphOwnerTest, ASecondStartRestartsTheGraphAndKeepsItsTasks) {
    GraphOwner& owner = Make(kTwoStates);
    // Read after the graph is set and before the first start, because the tasks are made by that
    // start. The graph has two Step actions, "a" and "b", hence the 2 added below; the Probe is
    // not a Step and is not counted.
    int made = test::Step::made;
    owner.StartBehaviour();
    world.Step();
    EXPECT_EQ(owner.CurrentStateName(), "B");
    EXPECT_EQ(Take(), (Lines{"a.execute", "t?", "a.stop", "b.execute", "b.update"}));

    // Restarting needs no stop first: the call ends "b", which is still running, and enters "S"
    // again before it returns.
    owner.StartBehaviour();
    EXPECT_EQ(owner.CurrentStateName(), "S");
    EXPECT_EQ(Take(), (Lines{"b.stop", "a.execute"})) << "the running action is stopped, the initial state entered";
    EXPECT_EQ(test::Step::made, made + 2) << "the tasks made at the first start are kept";
    // The second run reaches "B" as the first did, so the reused tasks work again after a restart.
    world.Step();
    EXPECT_EQ(owner.CurrentStateName(), "B");
}

TEST_F(GraphOwnerTest, StopsWhenItsObjectIsDisabledOrDestroyed) {
    GraphOwner& owner = Make(kTwoStates);
    owner.StartBehaviour();
    // Drops the "a.execute" of the start, so the next comparison sees just the effect of
    // disabling.
    Take();
    // Disabling stops the graph inside the call: "a.stop" is there with no frame stepped in
    // between.
    owner.gameObject().SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a.stop"}));
    EXPECT_FALSE(owner.IsRunning());
    world.StepFrames(2);
    owner.gameObject().SetActive(true);
    world.StepFrames(2);
    EXPECT_TRUE(Take().empty()) << "enabling again does not restart it";

    owner.gameObject().SetActive(false);
    // A start on a disabled object returns false and logs a warning. It is not remembered for
    // later either: the next trace holds a single "a.execute", from the start made after enabling.
    EXPECT_FALSE(owner.StartBehaviour());
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "GraphOwner on 'Npc': not started while disabled"));
    owner.gameObject().SetActive(true);

    owner.StartBehaviour();
    // The object still exists until the sweep in the next step, but its graph must not tick in
    // that frame. A tick would have asked the condition and left a "t?" in the trace.
    Destroy(owner.gameObject());
    world.Step();
    EXPECT_EQ(Take(), (Lines{"a.execute", "a.stop"})) << "a destroyed object's graph stops at the sweep, unticked";
    EXPECT_EQ(world.log.Lines().size(), 1u);
}

TEST_F(GraphOwnerTest, StateHelpersFromTasksAndGame) {
    GraphOwner& owner = Make(R"({"states": [
        {"name": "S", "actions": [)" +
                             A("a") + R"(], "transitions": [{"to": "Done", "onFinish": "failure"}]},
        {"name": "Done"}, {"name": "Other"}]})");
    // Before the start there is no current state to finish, so the call returns false.
    EXPECT_FALSE(owner.FinishCurrentState());
    owner.StartBehaviour();
    // The argument is the result the state finishes with. False counts as failure, which is what
    // the transition to "Done" waits for.
    EXPECT_TRUE(owner.FinishCurrentState(false));
    EXPECT_TRUE(owner.IsStateFinished());
    EXPECT_EQ(owner.CurrentStateName(), "S") << "the finish transition is tried from the next tick";
    // Tries the transitions at once, without waiting for a frame.
    EXPECT_TRUE(owner.CheckTransitions());
    EXPECT_EQ(owner.CurrentStateName(), "Done");
    // A jump by name needs no declared transition: "Done" has none that leads to "Other".
    EXPECT_TRUE(owner.TriggerState("Other"));
    EXPECT_FALSE(owner.TriggerState("Nowhere"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "test.graph.json has no state 'Nowhere'"));
    // No frame is stepped in this test, so there is no update line, and "a" is stopped just once
    // over all these changes of state.
    EXPECT_EQ(Take(), (Lines{"a.execute", "a.stop"}));
}

TEST_F(GraphOwnerTest, ParametersReadTheBlackboardLive) {
    // "all" asks the Probe first and Aim second, so Aim leaves a line only while "ready" is true.
    // That line is the name of the target's object, or "null".
    GraphOwner& owner = Make(R"({
      "blackboard": [{"name": "ready", "type": "bool"}, {"name": "target", "type": "object"},
                     {"name": "minimum", "type": "float", "value": 2}],
      "states": [{"name": "S", "transitions": [{"to": "B", "condition": {"all": [
          {"task": "Probe", "parameters": {"id": "r", "result": {"variable": "ready"}}},
          {"task": "Aim", "parameters": {"target": {"variable": "target"}, "minimum": {"variable": "minimum"}}}]}}]},
        {"name": "B"}]})");
    // The blackboard can be fetched before the start. The graph's variables are added to it by the
    // start.
    Blackboard& bb = owner.GetBlackboard();
    EXPECT_EQ(&bb, owner.gameObject().GetComponent<Blackboard>()) << "the owner brings its blackboard";
    owner.StartBehaviour();
    EXPECT_EQ(bb.GetValue<float>("minimum"), 2.0f) << "variables the blackboard lacked start with the file's value";
    // Variables declared without a value are created too, with their type's default.
    EXPECT_TRUE(bb.Has("target"));

    world.Step();
    // "ready" starts as false, so "all" stops after the Probe and Aim isn't asked.
    EXPECT_EQ(Take(), (Lines{"r?"}));
    bb.SetVariable("ready", true);
    world.Step();
    // Aim is asked now, but a null target makes it false, so the graph stays in "S".
    EXPECT_EQ(Take(), (Lines{"r?", "null"}));

    GameObject& hero = GameObject::Create("Hero");
    bb.SetVariable("target", hero.AddComponent<test::Fighter>());
    world.Step();
    EXPECT_EQ(Take(), (Lines{"r?", "Hero"})) << "power 1 is below 2";
    // The bound parameter is read again at the next tick, with no restart: power 1 now reaches the
    // minimum of 0.5 and the transition to "B" is taken.
    bb.SetVariable("minimum", 0.5f);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"r?", "Hero"}));
    EXPECT_EQ(owner.CurrentStateName(), "B");

    Destroy(hero);
    world.Step();  // swept at the end of this frame
    // The graph is in "B", which has no conditions, so it must go back to "S" to ask Aim again.
    // Starting again keeps the values already on the blackboard: "ready" is still true, or Aim
    // would not be reached.
    owner.StartBehaviour();
    Take();
    world.Step();
    EXPECT_EQ(Take(), (Lines{"r?", "null"})) << "an object variable reads null once its object is gone";
}

// Object parameters keep what they last cast: the reading must still follow the variable to every object,
// including one of another type in the slot of a destroyed one.
TEST_F(GraphOwnerTest, AnObjectParameterFollowsItsVariableFromObjectToObject) {
    // The minimum of 100 is out of reach for these fighters, so the graph stays in "S" and Aim
    // reads its target once per frame.
    GraphOwner& owner = Make(R"({
      "blackboard": [{"name": "target", "type": "object"}],
      "states": [{"name": "S", "transitions": [{"to": "B", "condition":
          {"task": "Aim", "parameters": {"target": {"variable": "target"}, "minimum": 100}}}]}, {"name": "B"}]})");
    Blackboard& bb = owner.GetBlackboard();
    ASSERT_TRUE(owner.StartBehaviour());
    GameObject& hero = GameObject::Create("Hero");
    GameObject& rival = GameObject::Create("Rival");
    test::Fighter& rivalFighter = rival.AddComponent<test::Fighter>();
    // The id is copied now because the Fighter must not be touched after it has been destroyed.
    const ObjectId rivalId = rivalFighter.Id();
    bb.SetVariable("target", hero.AddComponent<test::Fighter>());
    world.Step();
    // The same game object but another component type, so a reading that kept the earlier cast
    // would still show "Hero".
    bb.SetVariable("target", hero.AddComponent<Blackboard>());  // not a Fighter
    world.Step();
    bb.SetVariable("target", rivalFighter);
    world.Step();
    // A second frame with the same target checks the repeated reading as well as the first one.
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Hero", "null", "Rival", "Rival"}));

    Destroy(rival);
    world.Step();  // swept at the end of this frame
    // The owner ticks before the sweep at the end of the frame, so the target is still there for
    // this one reading.
    EXPECT_EQ(Take(), (Lines{"Rival"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"null"})) << "the destroyed target reads null";
    Component* inSlot = nullptr;  // a component of another type in the destroyed Fighter's slot
    // Makes components until one gets the index that the destroyed Fighter had. The index alone
    // can't tell the two apart, so a reading that compared just that would take this Blackboard
    // for the old Fighter.
    for (int i = 0; i < 64 && !inSlot; ++i) {
        Component& c = GameObject::Create("Stranger").AddComponent<Blackboard>();
        if (c.Id().index == rivalId.index) inSlot = &c;
    }
    // If no index was reused, the check below would prove nothing, so the test fails here instead
    // of passing by chance.
    ASSERT_NE(inSlot, nullptr);
    bb.SetVariable("target", inSlot);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"null"}));
}

TEST_F(GraphOwnerTest, RefusesToStartOverABlackboardOfOtherTypes) {
    // Both errors are announced ahead of the calls that cause them.
    world.ExpectError("GraphOwner on 'Npc': blackboard variable 'minimum' is int, test.graph.json needs float");
    world.ExpectError("GraphOwner on 'Empty': no graph to start");
    GraphOwner& owner = Make(R"({"blackboard": [{"name": "minimum", "type": "float"}], "states": [{"name": "S"}]})");
    // Set before the start, so the variable already exists as an int when the graph asks for a
    // float.
    owner.GetBlackboard().SetVariable("minimum", 3);
    // The start refuses the mismatch and does not convert, although 3 would fit a float, and the
    // graph stays stopped.
    EXPECT_FALSE(owner.StartBehaviour());
    EXPECT_FALSE(owner.IsRunning());
    EXPECT_TRUE(world.log.Contains(
        LogLevel::Error, "GraphOwner on 'Npc': blackboard variable 'minimum' is int, test.graph.json needs float"));

    // An owner that was never given a graph also refuses to start, with an error and not a crash.
    GraphOwner& empty = GameObject::Create("Empty").AddComponent<GraphOwner>();
    EXPECT_FALSE(empty.StartBehaviour());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "GraphOwner on 'Empty': no graph to start"));
    EXPECT_EQ(world.log.Lines().size(), 2u);
}

TEST_F(GraphOwnerTest, AThrowingTaskIsLoggedAndFails) {
    // The task throws while it is being started. The exception must not leave StartBehaviour; it
    // becomes this error line and a failed action.
    world.ExpectError("Faulty on 'Npc' failed in OnExecute: broken execute");
    GraphOwner& owner = Make(R"({"states": [
        {"name": "S", "actions": [{"task": "Faulty"}], "transitions": [{"to": "B", "onFinish": "failure"}]},
        {"name": "B"}]})");
    owner.StartBehaviour();
    // The failure finishes the state, and the next tick takes the transition that waits for it,
    // like one from an action that failed normally.
    world.Step();
    EXPECT_EQ(owner.CurrentStateName(), "B");
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Faulty on 'Npc' failed in OnExecute: broken execute"));
    EXPECT_EQ(world.log.Lines().size(), 1u);
}

TEST_F(GraphOwnerTest, TasksKnowTheirAgentAndTheRegistryItsTasks) {
    // The object gets a name of its own because the task writes its agent's name into the trace.
    GraphOwner& owner =
        Make(R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Named"}}]}]})", "Npc 3");
    owner.StartBehaviour();
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Check Npc 3 is named"}));

    // A task made straight from the registry belongs to no graph or agent, yet its name,
    // description and parameters can be read.
    std::unique_ptr<GraphTask> probe = TaskRegistry::Create("Aim");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->TaskName(), "Aim");
    EXPECT_EQ(probe->Description(), "Aim") << "the default description is the task's name";
    // Parameters are listed with "target" first, and their types are known before anything is
    // bound to them.
    ASSERT_EQ(probe->Parameters().size(), 2u);
    EXPECT_EQ(probe->Parameters()[0].name, "target");
    EXPECT_EQ(probe->Parameters()[0].parameter->Type(), VariableType::Object);
    EXPECT_EQ(TaskRegistry::KindOf("Aim"), TaskKind::Condition);
    EXPECT_EQ(TaskRegistry::KindOf("Step"), TaskKind::Action);
    // An unknown name gives a null pointer, so callers must test the result before using it.
    EXPECT_FALSE(TaskRegistry::Create("Nope"));
}

}  // namespace
}  // namespace qb
