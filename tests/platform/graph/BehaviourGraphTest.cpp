// Graph files: a good file read in full, a table of malformed files refused with their errors, the blackboard.
#include <gtest/gtest.h>

#include <string>

#include "TestTasks.h"
#include "platform/graph/Graph.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Feeds graph JSON to the parser and checks the parsed definitions or the error text, then does
// the same through files on disk, and lastly tests the typed variables of a Blackboard component
// in a running world. Parsing resolves state names, tasks, parameters and variable bindings at
// once, so mistakes show up when a file is read, not when its graph runs. The parser tests share
// this fixture, which registers the test tasks first: without them a file naming "Probe" or "Step"
// would be refused for an unknown task. The Blackboard test uses the engine fixture instead.
class BehaviourGraphTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterTestTasks(); }
};

TEST_F(BehaviourGraphTest, ReadsAGoodFile) {
    auto graph = BehaviourGraph::Parse(R"({
      "blackboard": [{"name": "who", "type": "object"}, {"name": "aim", "type": "vector3", "value": [1, 2, 3]},
                     {"name": "label", "type": "text", "value": "npc"}],
      "initialState": "Idle",
      "anyState": [{"to": "Idle", "condition": {"not": {"task": "Aim", "parameters": {"target": {"variable": "who"}}}}}],
      "states": [
        {"name": "Move", "actions": [{"task": "Step", "parameters": {"id": "m", "endAfter": 3}}],
         "transitions": [{"to": "Idle", "onFinish": "success"}]},
        {"name": "Idle", "transitions": [{"to": "Move", "condition": {"any": [
            {"task": "Probe", "parameters": {"id": "p", "result": true}},
            {"task": "Aim", "parameters": {"target": {"variable": "who"}, "minimum": 2}}]}}]}
      ]})",
                                       "npc.graph.json");
    ASSERT_TRUE(graph.Ok()) << graph.ErrorMessage();
    const BehaviourGraph& g = *graph.Value();
    // The source is the name passed to Parse as its second argument; no file of that name is
    // opened here.
    EXPECT_EQ(g.Source(), "npc.graph.json");
    // States are referred to by their index from 0. "Idle" is declared second, hence 1, and "Move"
    // can name it as a target before it is declared.
    EXPECT_EQ(g.InitialState(), 1);
    ASSERT_EQ(g.Variables().size(), 3u);
    // std::get throws if the variant holds another type, so these lines check the stored type as
    // well as the value.
    EXPECT_EQ(std::get<Vector3>(g.Variables()[1].value), Vector3(1, 2, 3));
    const GraphStateDef& move = g.States()[0];
    ASSERT_EQ(move.actions.size(), 1u);
    // Parameters keep the order of the file here: "id" is 0 and "endAfter" is 1.
    EXPECT_EQ(move.actions[0].parameters[1].parameter, "endAfter");
    EXPECT_EQ(std::get<int>(move.actions[0].parameters[1].constant), 3);
    EXPECT_EQ(move.transitions[0].onFinish, FinishRule::Success);
    const ConditionDef& any = *g.States()[1].transitions[0].condition;
    EXPECT_EQ(any.kind, ConditionDef::Kind::Any);
    ASSERT_EQ(any.children.size(), 2u);
    // A bound parameter carries the name of its blackboard variable, a plain one carries its value
    // in constant.
    EXPECT_EQ(any.children[1].task.parameters[0].variable, "who");
    EXPECT_EQ(std::get<float>(any.children[1].task.parameters[1].constant), 2.0f) << "a whole number fits a float";
    EXPECT_EQ(g.AnyStateTransitions()[0].condition->kind, ConditionDef::Kind::Not);
}

struct BadGraph {
    const char* name;
    // A std::string, not a pointer, because DeepNot builds its text at run time and the table must
    // own it.
    std::string json;
    // A piece of the expected message, looked up with find, so a row may leave out the path in
    // front of it, such as "state 'S': transition 1:".
    const char* error;
};

// Builds a one-state graph whose condition is a Probe wrapped in depth "not" objects. DeepNot(2)
// gives the condition {"not": {"not": {"task": "Probe"}}}.
std::string DeepNot(int depth) {
    std::string s = R"({"task": "Probe"})";
    for (int i = 0; i < depth; ++i) s = R"({"not": )" + s + "}";
    return R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": )" + s + "}]}]}";
}

TEST_F(BehaviourGraphTest, RefusesMalformedFilesWithTheirError) {
    // Messages count states, actions and transitions from 1, so the nameless first state is "state
    // 1", unlike the 0-based index of InitialState(). Numbers must fit their type: 1.5 is refused
    // for an int, and 1e300 for a float, whose largest value is about 3.4e38.
    const BadGraph cases[] = {
        {"invalid JSON", R"({"states": [{"name": "S"})", "npc.graph.json: not valid JSON"},
        {"not an object", R"("states")", "npc.graph.json: must be an object"},
        {"no states", R"({"states": []})", "the graph has no states"},
        {"misspelt field", R"({"states": [{"name": "S", "transition": []}]})", "state 'S': unknown field 'transition'"},
        {"state without a name", R"({"states": [{"actions": []}]})", "state 1: field 'name' is missing"},
        {"duplicate state", R"({"states": [{"name": "S"}, {"name": "S"}]})", "state 'S': declared twice"},
        {"unknown state", R"({"states": [{"name": "S", "transitions": [{"to": "Chse"}]}]})",
         "state 'S': transition 1: unknown state 'Chse'"},
        {"unknown initial state", R"({"initialState": "X", "states": [{"name": "S"}]})",
         "initial state 'X' is not a state"},
        {"unknown task", R"({"states": [{"name": "S", "actions": [{"task": "Fly"}]}]})",
         "state 'S': action 1: unknown task 'Fly'"},
        {"condition used as an action", R"({"states": [{"name": "S", "actions": [{"task": "Probe"}]}]})",
         "'Probe' is a condition task, not an action"},
        {"action used as a condition",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Step"}}]}]})",
         "'Step' is an action task, not a condition"},
        {"unknown parameter",
         R"({"states": [{"name": "S", "actions": [{"task": "Step", "parameters": {"ids": "a"}}]}]})",
         "Step has no parameter 'ids'"},
        {"constant of the wrong type",
         R"({"states": [{"name": "S", "actions": [{"task": "Step", "parameters": {"endAfter": "two"}}]}]})",
         "parameter 'endAfter' of Step is int, the value given is text"},
        {"fraction for an int",
         R"({"states": [{"name": "S", "actions": [{"task": "Step", "parameters": {"endAfter": 1.5}}]}]})",
         "parameter 'endAfter' of Step is int, the value given is a number"},
        {"missing blackboard variable",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Probe", "parameters": {"result": {"variable": "ready"}}}}]}]})",
         "parameter 'result' of Probe: blackboard variable 'ready' is not declared"},
        {"variable of the wrong type",
         R"({"blackboard": [{"name": "ready", "type": "int"}],
             "states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Probe", "parameters": {"result": {"variable": "ready"}}}}]}]})",
         "parameter 'result' of Probe is bool, blackboard variable 'ready' is int"},
        {"object parameter given a constant",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Aim", "parameters": {"target": "Hero"}}}]}]})",
         "parameter 'target' of Aim is an object: bind it to a blackboard variable"},
        {"object parameter left unbound",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Aim"}}]}]})",
         "parameter 'target' of Aim is an object and is not bound"},
        {"binding with a misspelt field",
         R"({"blackboard": [{"name": "ready", "type": "bool"}],
             "states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Probe", "parameters": {"result": {"var": "ready"}}}}]}]})",
         "unknown field 'var'"},
        {"duplicate blackboard variable",
         R"({"blackboard": [{"name": "a", "type": "bool"}, {"name": "a", "type": "int"}], "states": [{"name": "S"}]})",
         "blackboard variable 'a': declared twice"},
        {"unknown variable type", R"({"blackboard": [{"name": "a", "type": "double"}], "states": [{"name": "S"}]})",
         "type 'double' is not bool, int, float, vector3, text or object"},
        {"variable value of the wrong type",
         R"({"blackboard": [{"name": "a", "type": "vector3", "value": [1, 2]}], "states": [{"name": "S"}]})",
         "blackboard variable 'a': is vector3, the value given is a list"},
        {"float out of range",
         R"({"blackboard": [{"name": "a", "type": "float", "value": 1e300}], "states": [{"name": "S"}]})",
         "blackboard variable 'a': is float, the value given is a number"},
        {"empty all", R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"all": []}}]}]})",
         "'all' needs a list of one or more conditions"},
        {"condition of no known kind",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"if": 1}}]}]})",
         "a condition needs 'task', 'not', 'all' or 'any'"},
        {"condition with two kinds",
         R"({"states": [{"name": "S", "transitions": [{"to": "S", "condition": {"task": "Probe", "not": {"task": "Probe"}}}]}]})",
         "unknown field 'not'"},
        {"conditions nested too deeply", DeepNot(40), "conditions nest too deeply"},
        {"any-state transition without a condition", R"({"states": [{"name": "S"}], "anyState": [{"to": "S"}]})",
         "any-state transition 1: an any-state transition needs a condition"},
        {"any-state transition waiting for a finish",
         R"({"states": [{"name": "S"}], "anyState": [{"to": "S", "onFinish": "success", "condition": {"task": "Probe"}}]})",
         "an any-state transition cannot wait for a state to finish"},
        {"unknown finish rule", R"({"states": [{"name": "S", "transitions": [{"to": "S", "onFinish": "done"}]}]})",
         "onFinish 'done' is not finished, success or failure"},
    };
    for (const BadGraph& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = BehaviourGraph::Parse(c.json, "npc.graph.json");
        // ASSERT leaves the whole test, so a file wrongly accepted also ends the remaining rows;
        // there would be no error message to compare. The EXPECT lines below let the loop go on.
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorMessage().find(c.error), std::string::npos) << result.ErrorMessage();
        // Searching from position 0 backwards finds the prefix only at the very start of the
        // message.
        EXPECT_EQ(result.ErrorMessage().rfind("npc.graph.json: ", 0), 0u) << "errors name their file";
    }
    // Together with the row of 40 this places the deepest allowed nesting between 30 and 39
    // without fixing the exact number.
    EXPECT_TRUE(BehaviourGraph::Parse(DeepNot(30), "npc.graph.json").Ok()) << "30 levels are allowed";
}

TEST_F(BehaviourGraphTest, LoadsFilesAndReportsMissingOnes) {
    test::TempFolder folder;
    ASSERT_TRUE(files::WriteAllAtomic(folder.Path() / "player.graph.json", R"({"states": [{"name": "Stay"}]})").Ok());
    auto loaded = BehaviourGraph::Load(folder.Path() / "player.graph.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    // Load uses the file name without its folder as the source, and errors then begin with that
    // short name.
    EXPECT_EQ(loaded.Value()->Source(), "player.graph.json");

    auto truncated = folder.Path() / "cut.graph.json";
    // The text stops inside a string, as a file cut short would. Load must hand on the parser's
    // error with the file's name in front.
    ASSERT_TRUE(files::WriteAllAtomic(truncated, R"({"states": [{"name": "St)").Ok());
    auto cut = BehaviourGraph::Load(truncated);
    ASSERT_FALSE(cut.Ok());
    EXPECT_NE(cut.ErrorMessage().find("cut.graph.json: not valid JSON"), std::string::npos);

    // A file that doesn't exist gives a failed result, the same way as one that can't be parsed.
    EXPECT_FALSE(BehaviourGraph::Load(folder.Path() / "missing.graph.json").Ok());
}

using BlackboardTest = test::EngineTest;

// The first value stored under a name fixes the variable's type. Later writes of another type are
// refused with an error, while reads of another type or of an unknown name quietly give a default.
TEST_F(BlackboardTest, VariablesKeepTheirType) {
    // Announced before the call that logs it. The line still lands in the log, where the checks
    // below look for it and count it.
    world.ExpectError("Blackboard on 'Npc': variable 'speed' is float, cannot set a bool");
    Blackboard& bb = GameObject::Create("Npc").AddComponent<Blackboard>();
    EXPECT_TRUE(bb.SetVariable("speed", 2.5));
    EXPECT_EQ(bb.TypeOf("speed"), VariableType::Float) << "a double is kept as a float";
    EXPECT_TRUE(bb.SetVariable("name", "Bob"));
    EXPECT_EQ(bb.GetValue<std::string>("name"), "Bob");
    // An unsigned value is stored as int, just as a double becomes a float: the variable types are
    // fewer than the C++ types accepted.
    EXPECT_TRUE(bb.SetVariable("count", 3u));
    EXPECT_EQ(bb.GetValue<int>("count"), 3);

    EXPECT_FALSE(bb.SetVariable("speed", true));
    EXPECT_EQ(bb.GetValue<float>("speed"), 2.5f) << "the refused value changes nothing";
    EXPECT_TRUE(
        world.log.Contains(LogLevel::Error, "Blackboard on 'Npc': variable 'speed' is float, cannot set a bool"));
    EXPECT_EQ(bb.GetValue<int>("speed"), 0) << "reading another type gives the type's default";
    EXPECT_EQ(bb.GetValue<bool>("missing"), false);

    GameObject& hero = GameObject::Create("Hero");
    test::Fighter& fighter = hero.AddComponent<test::Fighter>();
    EXPECT_TRUE(bb.SetVariable("target", fighter));
    EXPECT_EQ(bb.GetObject<test::Fighter>("target"), &fighter);
    EXPECT_EQ(bb.GetObject<Blackboard>("target"), nullptr) << "an object of another type reads null";
    // Null clears the object but keeps the variable and its type: "target" is still among the
    // names at the end.
    EXPECT_TRUE(bb.SetVariable("target", nullptr));
    EXPECT_EQ(bb.GetObject<test::Fighter>("target"), nullptr);
    // A Ref is accepted like the object itself. It is set again here because the line above
    // cleared the variable, and the next check needs a target that gets destroyed.
    EXPECT_TRUE(bb.SetVariable("target", Ref<test::Fighter>(fighter)));
    Destroy(hero);
    // The destroyed object goes away during a frame, not inside Destroy, so the step is needed
    // before the read.
    world.Step();
    EXPECT_EQ(bb.GetObject<test::Fighter>("target"), nullptr) << "a destroyed object reads null";
    // Names come back in alphabetical order, not in the order of setting, which was speed, name,
    // count, target. Reading "missing" did not create it.
    EXPECT_EQ(bb.Names(), (std::vector<std::string>{"count", "name", "speed", "target"}));
    // The refused write is the one line logged; the mismatched and missing reads above added
    // nothing.
    EXPECT_EQ(world.log.Lines().size(), 1u);
}

}  // namespace
}  // namespace qb
