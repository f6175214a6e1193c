// Input actions from the game's definition, and the pan gesture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/input/InputActions.h"
#include "platform/input/InputDevices.h"
#include "platform/input/PanGesture.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Copies the whole file through its stream buffer, so line breaks and spaces arrive unchanged. A
// file that cannot be opened gives an empty string and no failure here; a wrong path shows up only
// where the caller parses the text.
std::string ReadContent(const char* name) {
    std::ifstream in(std::string(QUORBLE_SOURCE_DIR) + "/content/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs each test against the shipped definition. The three handlers put every phase and value into
// one list, so a test can check the order and the number of notifications, not just the latest
// value.
class InputActionTest : public test::EngineTest {
protected:
    void SetUp() override {
        auto loaded = InputActionAsset::FromJson(ReadContent("VirtualInput.json"));
        // A fatal failure in SetUp keeps the test body from running, so neither the Value() call
        // below nor a test touches a result that failed to load.
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        asset = std::move(loaded).Value();
        movement = asset->FindAction("Player/Movement");
        ASSERT_NE(movement, nullptr);
        // Handlers are attached before Enable, so the first change after enabling is already
        // recorded. They capture the fixture itself and write to its events.
        movement->OnStarted([this](const InputActionContext& c) { events.push_back({"started", c.value}); });
        movement->OnPerformed([this](const InputActionContext& c) { events.push_back({"performed", c.value}); });
        movement->OnCanceled([this](const InputActionContext& c) { events.push_back({"cancelled", c.value}); });
        asset->Enable();
    }
    struct Event {
        std::string phase;
        Vector2 value;
    };
    std::unique_ptr<InputActionAsset> asset;
    // Not owned by the fixture: it is looked up in the asset during SetUp, and the tests use it
    // only while the asset is still there.
    InputAction* movement = nullptr;
    std::vector<Event> events;
};

TEST_F(InputActionTest, DefinitionHasTheMapActionAndFiveSchemes) {
    EXPECT_EQ(asset->Name(), "VirtualInput");
    EXPECT_EQ(asset->ControlSchemes().size(), 5u);
    EXPECT_EQ(asset->FindControlSchemeIndex("Touch"), 2);
    EXPECT_EQ(asset->FindControlSchemeIndex("Missing"), -1);
}

TEST_F(InputActionTest, ArrowKeysGiveUnitVectorsAndReleaseCancels) {
    auto& d = InputDevices::Current();
    d.SetKey("upArrow", true);
    world.Step();
    // One key press gives two notifications within a single step: started, then performed, the
    // second already carrying the full value.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, "started");
    EXPECT_EQ(events[1].phase, "performed");
    EXPECT_EQ(events[1].value, Vector2(0, 1));

    // Up is still held, so the raw sum would be (1, 1) with length 1.41; the expected value is
    // scaled to length 1, about (0.71, 0.71). The action is already active, so only one more event
    // arrives.
    d.SetKey("rightArrow", true);
    world.Step();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(glm::length(events[2].value), 1.0f, 1e-5f) << "a diagonal has length 1";
    EXPECT_GT(events[2].value.x, 0);

    world.Step();
    EXPECT_EQ(events.size(), 3u) << "an unchanged value is not sent again";

    // With no key held the value falls to zero, which is reported as a single cancelled event and
    // not as another performed one.
    d.ReleaseAllKeys();
    world.Step();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].phase, "cancelled");
    EXPECT_EQ(events[3].value, Vector2(0));
}

TEST_F(InputActionTest, StrongerBindingWins) {
    auto& d = InputDevices::Current();
    d.SetLeftStick({0.2f, 0.0f});
    world.Step();
    EXPECT_EQ(movement->ReadValue(), Vector2(0.2f, 0));
    // The stick stays deflected at length 0.2 while the key gives length 1. The longer vector
    // replaces the shorter one; adding them would give x = -0.8 instead of -1.
    d.SetKey("leftArrow", true);
    world.Step();
    EXPECT_EQ(movement->ReadValue(), Vector2(-1, 0));
}

TEST_F(InputActionTest, DisablingCancelsAnActiveValue) {
    InputDevices::Current().SetKey("downArrow", true);
    world.Step();
    // The cancel arrives inside Disable, before another step. Together with started and performed
    // that makes three events, and the step afterwards adds none although the key is still down.
    asset->Disable();
    EXPECT_EQ(events.back().phase, "cancelled");
    world.Step();
    EXPECT_EQ(events.size(), 3u);
}

TEST(InputDefinitionTest, MalformedDefinitionsAreRefused) {
    // Each pair holds a definition and a fragment of the message that must refuse it. Only the
    // fragment is compared, so the wording around it may change without breaking the test.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "not a JSON object"},
        {"{\"maps\": []}", "no maps"},
        {"{\"maps\": [{\"actions\": []}]}", "a map without a name"},
        {"{\"maps\": [{\"name\": \"P\", \"actions\": [{\"name\": \"M\"}], \"bindings\": [{\"action\": \"X\", \"path\": "
         "\"<Gamepad>/leftStick\"}]}]}",
         "unknown action 'X'"},
        {"{\"maps\": [{\"name\": \"P\", \"actions\": [{\"name\": \"M\"}], \"bindings\": [{\"action\": \"M\", \"name\": "
         "\"Up\", \"isPartOfComposite\": true}]}]}",
         "without its composite"},
        {"{\"maps\": [{\"name\": \"P\", \"actions\": [{\"name\": \"M\"}], \"bindings\": [{\"action\": \"M\", \"path\": "
         "\"1DAxis\", \"isComposite\": true}]}]}",
         "unknown composite"},
        {"{not json", "not a JSON object"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        auto r = InputActionAsset::FromJson(text);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.ErrorMessage().find(why), std::string::npos) << r.ErrorMessage();
    }
}

class PanGestureTest : public test::EngineTest {
protected:
    void SetUp() override {
        // State and focus point are copied at the moment of the callback, because the gesture
        // passed in keeps changing with later steps.
        pan.StateUpdated = [this](PanGesture& g) { states.push_back({g.State(), g.FocusPoint()}); };
        GestureManager::Current().Add(pan);
    }
    std::vector<std::pair<PanGesture::GestureState, Vector2>> states;
    // The argument is the distance a touch must travel before the pan begins: in the tests below a
    // move of 5 reports nothing and a move of 12 does.
    PanGesture pan{10};
};

TEST_F(PanGestureTest, BeginsPastTheThresholdAndEndsOnLift) {
    auto& d = InputDevices::Current();
    d.BeginTouch(1, {100, 100});
    world.Step();
    d.MoveTouch(1, {105, 100});
    world.Step();
    EXPECT_TRUE(states.empty()) << "below the threshold";
    // This step moves the touch by only 7, less than the threshold, but it now lies 12 from where
    // it went down. The distance therefore counts from the start of the touch, not from the
    // previous frame.
    d.MoveTouch(1, {112, 100});
    world.Step();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].first, PanGesture::GestureState::Began);
    EXPECT_EQ(states[0].second, Vector2(112, 100));
    // A finger that rests without moving still gets an update each frame, now as Executing.
    world.Step();
    EXPECT_EQ(states.back().first, PanGesture::GestureState::Executing);
    d.EndTouch(1);
    world.Step();
    EXPECT_EQ(states.back().first, PanGesture::GestureState::Ended);
    std::size_t n = states.size();
    world.StepFrames(2);
    EXPECT_EQ(states.size(), n);
}

TEST_F(PanGestureTest, TouchesStartingOnTheBlockerAreIgnored) {
    GestureManager::Current().SetTouchBlocker([](const Vector2& p) { return p.y > 500; });
    auto& d = InputDevices::Current();
    d.BeginTouch(1, {100, 600});
    // The touch leaves the blocked area (y above 500) before the first step and travels 300, far
    // past the threshold. It stays ignored because the place where it started decides.
    d.MoveTouch(1, {100, 300});
    world.StepFrames(3);
    EXPECT_TRUE(states.empty());
}

TEST_F(PanGestureTest, ClearingTrackedTouchesCancelsUntilTheyLift) {
    auto& d = InputDevices::Current();
    d.BeginTouch(1, {0, 0});
    d.MoveTouch(1, {50, 0});
    world.Step();
    ASSERT_EQ(states.back().first, PanGesture::GestureState::Began);
    // The cancel is reported inside this call, without waiting for a step.
    GestureManager::Current().ClearTrackedTouches();
    EXPECT_EQ(states.back().first, PanGesture::GestureState::Cancelled);
    std::size_t n = states.size();
    d.MoveTouch(1, {90, 0});
    world.StepFrames(2);
    EXPECT_EQ(states.size(), n) << "the dropped touch is ignored until it lifts";
    // Lifting the dropped finger and stepping on clears the way; the next touch uses another id
    // and travels 30, so it begins a pan in its first step.
    d.EndTouch(1);
    world.StepFrames(2);
    d.BeginTouch(2, {0, 0});
    d.MoveTouch(2, {30, 0});
    world.Step();
    EXPECT_EQ(states.back().first, PanGesture::GestureState::Began) << "a new touch works again";
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST_F(PanGestureTest, AFingerIdReusedRightAfterItsLiftStartsANewPan) {
    auto& d = InputDevices::Current();
    d.BeginTouch(1, {0, 0});
    d.MoveTouch(1, {30, 0});
    world.Step();
    // Lift and new press reach the devices before the same step, with the same id. The step must
    // still end the first pan; if the two were merged into one touch, the jump to (200, 200) would
    // look like more panning.
    d.EndTouch(1);
    d.BeginTouch(1, {200, 200});  // a mouse backend reuses one id for every press
    world.Step();
    ASSERT_EQ(states.back().first, PanGesture::GestureState::Ended);
    // The second pan is measured from its own start: 40 from (200, 200) passes the threshold and
    // begins anew.
    d.MoveTouch(1, {240, 200});
    world.Step();
    EXPECT_EQ(states.back().first, PanGesture::GestureState::Began);
    EXPECT_EQ(states.back().second, Vector2(240, 200));
}

}  // namespace
}  // namespace qb
