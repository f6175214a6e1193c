// The physics test scene: a floor part, a thick water box tagged "DeadArea", two capsule characters and a
// ball, on the manual clock at 60 frames per second with 50 physics steps per second (so some frames have no
// step).
//
//   TEST_F(PhysicsSceneTest, Something) { RunSteps(3); EXPECT_EQ(Probe(*ball).Count(PhysicsEventKind::Enter),
//   1); }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/TestWorld.h"

namespace qb::test {

enum class PhysicsEventKind { Enter, Stay, Exit, TriggerEnter, TriggerExit };

// Counts fixed steps; the count is the number of the step running (FixedUpdate runs before its physics step).
class StepCounter : public Component {
    QB_COMPONENT(StepCounter)
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

// Records every contact and trigger callback its object receives.
class PhysicsProbe : public Component, public PhysicsListener {
    QB_COMPONENT(PhysicsProbe)
public:
    struct Event {
        PhysicsEventKind kind;
        std::string other;  // the other collider's object name
        int step;           // the fixed step it came after
        std::string tag;
        int layer = 0;
        ContactPoint contact;
        int contactCount = 0;
        Vector3 relativeVelocity{0};
    };

    explicit PhysicsProbe(const StepCounter* counter) : counter_(counter) {}

    std::vector<Event> events;
    // Runs inside OnCollisionEnter / OnTriggerEnter, after the event is recorded.
    std::function<void(PhysicsProbe& self, Collider& other)> onEnter;

    int Count(PhysicsEventKind kind, std::string_view other = {}) const;
    const Event* First(PhysicsEventKind kind, std::string_view other = {}) const;
    const Event* Last(PhysicsEventKind kind, std::string_view other = {}) const;

protected:
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Record(PhysicsEventKind kind, const Collision& collision);
    void Record(PhysicsEventKind kind, Collider& other);
    const StepCounter* counter_;
};

// Sets a velocity every fixed step as a character's mover does: horizontal from the input, vertical kept.
class Steerer : public Component {
    QB_COMPONENT(Steerer)
public:
    Vector3 input{0};  // m/s on x and z

protected:
    void FixedUpdate() override;
};

class PhysicsSceneTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kBattlefieldLayer = 8;
    static constexpr int kPlayerLayer = 9;
    static constexpr float kFloorRadius = 6.0f;  // the hexagonal floor part's corner radius; its top is at y = 0
    static constexpr float kWaterTop = -5.0f;
    static constexpr float kWaterBottom = -11.0f;

    PhysicsSceneTest();

    // Runs 1/60 s frames until `steps` more fixed steps have run.
    void RunSteps(int steps);
    int Steps() const { return counter->steps; }

    static Rigidbody& Body(GameObject& object) { return *object.GetComponent<Rigidbody>(); }
    static PhysicsProbe& Probe(GameObject& object) { return *object.GetComponent<PhysicsProbe>(); }
    static Collider& ColliderOf(GameObject& object) { return *object.GetComponent<Collider>(); }
    // A capsule character (radius 0.5, height 2, mass 1, upright) standing with its feet at `feet`.
    GameObject& MakeCharacter(std::string_view name, const Vector3& feet);

    StepCounter* counter = nullptr;
    GameObject* floor = nullptr;       // kinematic convex part on "Battlefield"
    GameObject* water = nullptr;       // static box, tag "DeadArea"
    GameObject* characterA = nullptr;  // feet at (-2, 0, 0), layer "Player"
    GameObject* characterB = nullptr;  // feet at (2, 0, 0), layer "Player"
    GameObject* ball = nullptr;        // radius 0.5, mass 1, no gravity, tag "Quorble", centre (0, 3, 4)
};

}  // namespace qb::test
