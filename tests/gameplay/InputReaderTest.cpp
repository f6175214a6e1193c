// The movement input asset: the keys through the "VirtualInput" action set to MoveEvent, and the action set's
// listener registrations.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/InputReader.h"
#include "gameplay/VirtualInput.h"
#include "platform/input/InputDevices.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Sets keys on the simulated devices, steps the world and compares what arrives at the far end.
// With InputReader the values are collected in `moves` through the static MoveEvent; with a bare
// VirtualInput a recording listener collects the phases of each callback. A key change has no
// effect until the next step, so the tests set or release keys first, then step, then look.
class InputReaderTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        // The event belongs to no single reader, so this listener hears the shared asset as well
        // as a reader made inside a test.
        InputReader::MoveEvent().AddListener([this](qb::Vector2 v) { moves.push_back(v); });
    }
    qb::InputDevices& Devices() { return qb::InputDevices::Current(); }
    std::vector<qb::Vector2> moves;
};

using InputReaderEventTest = qb::test::EngineTest;

TEST_F(InputReaderEventTest, EventsStartWithOneHandlerThatDoesNothing) {
    // Needs the plain fixture: InputReaderTest adds a listener of its own in SetUp, which would
    // make the count 2.
    EXPECT_EQ(InputReader::MoveEvent().ListenerCount(), 1u);
    EXPECT_EQ(InputReader::SwipeEvent().ListenerCount(), 1u);
    InputReader reader;
    reader.OnMove({1, 0});  // raising never needs a test for listeners
    reader.OnSwipe({0, 1});
}

TEST_F(InputReaderTest, ArrowKeysSendUnitValuesAndReleaseSendsZero) {
    auto reader = InputReader::Asset();
    // The asset arrives already enabled, with its action set made. A reader constructed directly
    // has none until its first enable.
    ASSERT_TRUE(reader->IsEnabled());
    ASSERT_NE(reader->virtualInput(), nullptr);

    struct Case {
        const char* keys[2];
        qb::Vector2 expected;
    };
    // 1/√2, the length of each component when a diagonal of two keys is scaled to length 1.
    const float d = 0.70710678f;
    const Case cases[] = {
        {{"upArrow", nullptr}, {0, 1}},
        {{"leftArrow", nullptr}, {-1, 0}},
        {{"rightArrow", "upArrow"}, {d, d}},
        {{"leftArrow", "downArrow"}, {-d, -d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0]);
        // Drops the values of the previous case, including its final zero, so that an empty list
        // means that this press sent nothing.
        moves.clear();
        for (const char* key : c.keys)
            if (key) Devices().SetKey(key, true);
        world.Step();
        ASSERT_FALSE(moves.empty());
        EXPECT_NEAR(moves.back().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(moves.back().y, c.expected.y, 1e-5f);
        EXPECT_NEAR(glm::length(moves.back()), 1.0f, 1e-5f) << "diagonals are normalised too";

        // Also keeps the cases apart: a key still held would be added to the direction of the next
        // case.
        Devices().ReleaseAllKeys();
        world.Step();
        EXPECT_EQ(moves.back(), qb::Vector2(0)) << "releasing the keys sends zero";
    }
}

TEST_F(InputReaderTest, DisabledAssetSendsNothingUntilEnabledAgain) {
    auto reader = InputReader::Asset();
    reader->OnDisable();
    // The key goes down while the set is disabled and is never pressed again, so the value that
    // arrives later comes from its held state and not from a new press.
    Devices().SetKey("rightArrow", true);
    world.Step();
    EXPECT_TRUE(moves.empty());
    reader->OnEnable();
    world.StepFrames(2);
    ASSERT_FALSE(moves.empty()) << "a held key counts once the set is enabled again";
    EXPECT_EQ(moves.back(), qb::Vector2(1, 0));
}

TEST_F(InputReaderTest, OnMoveRaisesMoveEventWithTheValue) {
    InputReader reader;
    // Called directly, without a device or a step: the event is raised within the call, so the
    // value is there at once.
    reader.OnMove({0.25f, -0.5f});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], qb::Vector2(0.25f, -0.5f));
    EXPECT_EQ(reader.virtualInput(), nullptr) << "the action set is made on the first enable";
}

class RecordingListener : public VirtualInput::IPlayerActions {
public:
    // Keeps the phases only, in order of arrival, so a callback delivered twice shows up as a
    // repeated entry.
    void OnMovement(const qb::InputActionContext& context) override { phases.push_back(context.phase); }
    std::vector<qb::InputActionPhase> phases;
};

TEST_F(InputReaderTest, PlayerCallbacksAreRegisteredOnceAndDetachedOnRemoval) {
    VirtualInput input;
    ASSERT_NE(input.asset(), nullptr);
    RecordingListener a, b;
    auto player = input.Player();
    player.AddCallbacks(&a);
    player.AddCallbacks(&a);  // a second registration is ignored
    // Null is accepted and ignored; the press below still reaches the registered listener.
    player.AddCallbacks(nullptr);
    input.Enable();
    EXPECT_TRUE(player.enabled());

    Devices().SetKey("upArrow", true);
    world.Step();
    // One press gives both phases within one step. Had the second registration counted, there
    // would be four entries.
    EXPECT_EQ(a.phases, (std::vector{qb::InputActionPhase::Started, qb::InputActionPhase::Performed}));

    // Swapped while the key is still down: the new listener never saw the press, so it gets just
    // the Canceled phase of the release, and the old one stays at two entries.
    player.SetCallbacks(&b);  // a is forgotten
    Devices().ReleaseAllKeys();
    world.Step();
    EXPECT_EQ(a.phases.size(), 2u);
    EXPECT_EQ(b.phases, (std::vector{qb::InputActionPhase::Canceled}));

    player.RemoveCallbacks(&a);  // not registered: nothing happens
    player.RemoveCallbacks(&b);
    // The set is still enabled, so only the removal can explain why the count stays at 1.
    Devices().SetKey("downArrow", true);
    world.Step();
    EXPECT_EQ(b.phases.size(), 1u);
}

TEST_F(InputReaderTest, DefinitionQueriesAndSchemes) {
    VirtualInput input;
    EXPECT_EQ(input.Player().Movement(), input.FindAction("Movement"));
    // An action can be looked up by its name, by map and name joined with a slash, or by its id;
    // these lead to the same object.
    EXPECT_EQ(input.FindAction("Player/Movement"), input.FindAction("5b9e1c7a-2f44-4d8b-8c0e-7a3d1f6b9e02"));
    EXPECT_TRUE(input.Contains(input.FindAction("Movement")));
    EXPECT_EQ(input.FindAction("Jump"), nullptr);
    // With the second argument true, an unknown name throws instead of giving null.
    EXPECT_THROW(input.FindAction("Jump", true), std::invalid_argument);
    EXPECT_EQ(input.controlSchemes().size(), 5u);
    ASSERT_NE(input.TouchScheme(), nullptr);
    EXPECT_EQ(input.TouchScheme()->devices, (std::vector<std::string>{"<Touchscreen>"}));
    ASSERT_NE(input.KeyboardMouseScheme(), nullptr);
    EXPECT_EQ(input.KeyboardMouseScheme()->name, "Keyboard&Mouse");
    EXPECT_NE(input.XRScheme(), nullptr);
}

TEST_F(InputReaderTest, UnusableDefinitionIsLoggedAndLeavesAnEmptySet) {
    world.ExpectError("VirtualInput: 'broken.json' is not a usable input definition (input definition: no maps)");
    // The text is readable JSON but has no maps. The constructor logs this under the given name
    // and does not throw, so the object exists and its members can still be called.
    VirtualInput input("{\"maps\": []}", "broken.json");
    EXPECT_TRUE(
        world.log.Contains(qb::LogLevel::Error, "VirtualInput: 'broken.json' is not a usable input definition"));
    EXPECT_EQ(input.asset(), nullptr);
    // On an empty set lookups give null and lists are empty, so a caller has to be ready for a
    // null action.
    EXPECT_EQ(input.Player().Movement(), nullptr);
    EXPECT_TRUE(input.Actions().empty());
    EXPECT_TRUE(input.controlSchemes().empty());
    EXPECT_EQ(input.GamepadScheme(), nullptr);
    RecordingListener a;
    input.Player().AddCallbacks(&a);
    // Adding a listener and enabling must also work without any actions; the key press then simply
    // reaches nobody.
    input.Enable();
    Devices().SetKey("upArrow", true);
    world.Step();
    EXPECT_TRUE(a.phases.empty());
}

}  // namespace
}  // namespace quorble
