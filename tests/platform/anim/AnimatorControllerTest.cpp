// Controller files: a good file read in full, and a table of bad files refused with their errors.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerBuilder.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Show is state 0 and Idle is state 1, in the order the file lists them. Naming the second one as
// defaultState tells an index that was looked up by name apart from the fallback to the first
// state.
TEST(AnimatorControllerTest, ReadsAGoodFile) {
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "Speed", "type": "float", "default": 1.5}, {"name": "Hit", "type": "trigger"}],
      "defaultState": "Idle",
      "states": [
        {"name": "Show", "length": 0.5, "events": [{"time": 0.4, "function": "B"}, {"time": 0.1, "function": "A"}],
         "curves": [{"property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 0]}, {"time": 0.5, "value": [1, 1, 1, 1]}]}],
         "transitions": [{"to": "Idle", "exitTime": 1}]},
        {"name": "Idle", "loop": true}
      ],
      "anyState": [{"to": "Show", "duration": 0.2, "conditions": [{"parameter": "Hit"}]}]
    })");
    // Stops the test here on a parse failure, because the next line dereferences the value.
    ASSERT_TRUE(c.Ok()) << c.ErrorMessage();
    // The reference points into the controller that c holds, so c has to outlive it.
    const AnimatorController& controller = *c.Value();
    // An ASSERT, since the lines below index both states and would read out of range on a shorter
    // list.
    ASSERT_EQ(controller.States().size(), 2u);
    EXPECT_EQ(controller.DefaultState(), 1);
    EXPECT_EQ(controller.States()[1].length, 1.0f) << "length defaults to 1 s";
    // The file lists B at 0.4 s before A at 0.1 s, so finding A at index 0 shows that parsing
    // sorts events by time.
    EXPECT_EQ(controller.States()[0].events[0].function, "A") << "events are kept in clip order";
    // The lookup takes the name's hash and gives back the index into States(), the same numbering
    // that DefaultState() uses.
    EXPECT_EQ(controller.FindState(Animator::StringToHash("Idle")), 1);
    EXPECT_EQ(controller.Parameters()[0].defaultValue, 1.5f);
    // The file animates one property on one object, which gives one slot. Its size is the count of
    // numbers in a key's value, here the 4 of [1, 1, 1, 0].
    ASSERT_EQ(controller.Slots().size(), 1u);
    EXPECT_EQ(controller.Slots()[0].size, 4);
    // Evaluate takes seconds, not normalised time. 0.25 s lies halfway between the keys at 0 and
    // 0.5 s, so the fourth number goes from 0 to 0.5 while the three equal ones stay at 1.
    EXPECT_EQ(controller.States()[0].curves[0].Evaluate(0.25f), Vector4(1, 1, 1, 0.5f));
    ASSERT_EQ(controller.AnyStateTransitions().size(), 1u);
    EXPECT_EQ(controller.AnyStateTransitions()[0].duration, 0.2f);
    // The flag records that the file gave an exitTime. A transition without conditions needs one,
    // as the table of bad files below shows.
    EXPECT_TRUE(controller.States()[0].transitions[0].hasExitTime);
}

// One row of the table: a label for failure output, the text to parse, and a fragment that the
// error message must contain.
struct BadFile {
    const char* name;
    const char* json;
    const char* error;
};

TEST(AnimatorControllerTest, RefusesMalformedFilesWithTheirError) {
    // Rows carry what they need to get past the other checks. The transition to 'Nope' has an
    // exitTime, so it is not refused for lacking conditions, and the parameter rows declare a
    // state. Messages count from 1: the first state is "state 1" until its name is known, and the
    // second key is "key 2".
    const BadFile cases[] = {
        {"not JSON", R"({"states": [)", "dialog.json: not valid JSON"},
        {"not an object", R"([1, 2])", "dialog.json: must be an object"},
        {"no states", R"({"states": []})", "the controller has no states"},
        {"unknown top-level field", R"({"state": [{"name": "A"}]})", "unknown field 'state'"},
        {"state without a name", R"({"states": [{"length": 1}]})", "state 1: field 'name' is missing"},
        {"misspelt field", R"({"states": [{"name": "A", "lenght": 1}]})", "state 1: unknown field 'lenght'"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A' is declared twice"},
        {"negative length", R"({"states": [{"name": "A", "length": -1}]})", "state 'A': length must be"},
        {"length as text", R"({"states": [{"name": "A", "length": "1"}]})", "field 'length' must be a number"},
        {"event outside the clip",
         R"({"states": [{"name": "A", "length": 0.5, "events": [{"time": 0.7, "function": "F"}]}]})",
         "state 'A': event 'F' at 0.7 s is outside the clip"},
        {"event without function", R"({"states": [{"name": "A", "events": [{"time": 0}]}]})",
         "event 1: field 'function' is missing"},
        {"curve without keys", R"({"states": [{"name": "A", "curves": [{"property": "alpha", "keys": []}]}]})",
         "curve 1: no keys"},
        {"keys out of order",
         R"({"states": [{"name": "A", "curves": [{"property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}]}]})",
         "curve 'alpha': key 2 is before the key it follows"},
        {"keys of mixed sizes",
         R"({"states": [{"name": "A", "curves": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": 2}]}]}]})",
         "key 2: value has 1 numbers, the first key has 3"},
        {"same property, other size in another state",
         R"({"states": [{"name": "A", "curves": [{"property": "p", "keys": [{"time": 0, "value": 1}]}]},
                        {"name": "B", "curves": [{"property": "p", "keys": [{"time": 0, "value": [1, 2]}]}]}]})",
         "state 'B': curve 'p': values have 2 numbers here and 1 in another state"},
        {"unknown parameter type", R"({"parameters": [{"name": "P", "type": "string"}], "states": [{"name": "A"}]})",
         "parameter 1: type 'string' is not float, int, bool or trigger"},
        {"duplicate parameter",
         R"({"parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "int"}], "states": [{"name": "A"}]})",
         "parameter 'P' is declared twice"},
        {"default of the wrong type",
         R"({"parameters": [{"name": "P", "type": "bool", "default": 1}], "states": [{"name": "A"}]})",
         "parameter 1: default does not fit a bool"},
        {"transition to an unknown state",
         R"({"states": [{"name": "A", "transitions": [{"to": "Nope", "exitTime": 1}]}]})",
         "transition 'A' -> 'Nope': unknown state 'Nope'"},
        {"unknown parameter in a condition",
         R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Speed"}]}]}]})",
         "unknown parameter 'Speed'"},
        {"mode the type does not take",
         R"({"parameters": [{"name": "P", "type": "bool"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "greater", "threshold": 1}]}]}]})",
         "parameter 'P' is bool and cannot be tested with 'greater'"},
        {"numeric mode without threshold",
         R"({"parameters": [{"name": "P", "type": "int"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "equals"}]}]}]})",
         "mode 'equals' needs a threshold"},
        {"number without a mode",
         R"({"parameters": [{"name": "P", "type": "float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]})",
         "parameter 'P' is float: give a mode"},
        {"transition that would always fire", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "needs conditions or an exit time"},
        {"negative duration",
         R"({"states": [{"name": "A", "transitions": [{"to": "A", "exitTime": 1, "duration": -1}]}]})",
         "duration must be 0 or more"},
        {"any-state transition with exit time",
         R"({"states": [{"name": "A"}], "anyState": [{"to": "A", "exitTime": 1}]})",
         "an any-state transition has no exit time"},
        {"unknown default state", R"({"defaultState": "Z", "states": [{"name": "A"}]})",
         "default state 'Z' is not a state"},
    };
    for (const BadFile& c : cases) {
        // All rows share the same assertions, so the label is what tells which row failed.
        SCOPED_TRACE(c.name);
        auto result = AnimatorController::Parse(c.json, "dialog.json");
        // An ASSERT leaves the whole test, so a file that is wrongly accepted also ends the loop.
        // The two checks below let the remaining rows run.
        ASSERT_FALSE(result.Ok());
        // Looks for the fragment anywhere in the message, because the full text may also say where
        // in the file the error lies.
        EXPECT_NE(result.ErrorMessage().find(c.error), std::string::npos) << result.ErrorMessage();
        // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
        // with" test. The prefix is the second argument given to Parse.
        EXPECT_EQ(result.ErrorMessage().rfind("dialog.json: ", 0), 0u) << "errors name their file";
    }
}

TEST(AnimatorControllerTest, LoadsFilesAndReportsMissingOnes) {
    test::TempFolder folder;
    auto path = folder.Path() / "hint.anim.json";
    // The write is asserted so that a disk problem is not mistaken for a failure of Load.
    ASSERT_TRUE(files::WriteAllAtomic(path, R"({"states": [{"name": "Show"}]})").Ok());
    auto loaded = AnimatorController::Load(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    EXPECT_EQ(loaded.Value()->States()[0].name, "Show");

    // Nothing was written under this name in the fresh folder. Load has to report that through its
    // result, with a message that is not empty.
    auto missing = AnimatorController::Load(folder.Path() / "missing.json");
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(missing.ErrorMessage().empty());
}

TEST(AnimatorControllerTest, BuilderRefusesWhatTheFileRefuses) {
    AnimatorControllerBuilder b;
    // The two declarations differ in type but share a name, and the name alone makes them
    // duplicates. The calls themselves report nothing; the error comes out of Build.
    b.Parameter("Run", AnimatorParameterType::Bool).Parameter("Run", AnimatorParameterType::Trigger);
    // Without a state, Build would have a second reason to refuse, "the controller has no states".
    b.State({.name = "A"});
    // Compared as a whole: the wording matches the one for files, but there is no file name in
    // front of it.
    EXPECT_EQ(b.Build().ErrorMessage(), "parameter 'Run' is declared twice");

    AnimatorControllerBuilder none;
    EXPECT_EQ(none.Build().ErrorMessage(), "the controller has no states");

    AnimatorControllerBuilder inf;
    // JSON has no literal for infinity, so the length check is tried with it through the builder.
    inf.State({.name = "A", .length = std::numeric_limits<float>::infinity()});
    EXPECT_NE(inf.Build().ErrorMessage().find("length must be"), std::string::npos);
}

}  // namespace
}  // namespace qb
