// Contact and trigger events: once per touch, both sides, from a snapshot that survives what callbacks do.
#include <gtest/gtest.h>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

using test::PhysicsEventKind;

// These tests drive the scene's physics world in steps and read back what each object's probe
// recorded: the kind of event, the other object, the contact and the step. Each test sets up one
// touch, runs a counted number of steps, then compares the records of both objects involved.
// Counts are cumulative over a test, and step numbers from different probes are compared directly.
// The callback test also changes the scene from inside an event, so it checks object lifetime as
// well as event order.
class PhysicsContactTest : public test::PhysicsSceneTest {};

TEST_F(PhysicsContactTest, OneBeginPerTouchAndBothSidesAreTold) {
    Rigidbody& body = Body(*ball);
    body.SetUseGravity(true);
    body.SetPosition({3, 1.5f, 0});
    RunSteps(60);  // falls, lands, rests
    auto& ballProbe = Probe(*ball);
    auto& floorProbe = Probe(*floor);
    EXPECT_EQ(ballProbe.Count(PhysicsEventKind::Enter, "Floor"), 1);
    EXPECT_EQ(floorProbe.Count(PhysicsEventKind::Enter, "Ball"), 1);
    // Even a full 1.5 m drop takes about 0.55 s, 28 of the 60 steps, which leaves over 30 steps of
    // resting contact.
    EXPECT_GT(ballProbe.Count(PhysicsEventKind::Stay, "Floor"), 30);
    EXPECT_EQ(ballProbe.Count(PhysicsEventKind::Exit), 0);

    const auto* hit = ballProbe.First(PhysicsEventKind::Enter, "Floor");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->layer, kBattlefieldLayer);
    EXPECT_NEAR(hit->contact.normal.y, 1.0f, 1e-3f) << "from the floor toward the ball";
    EXPECT_NEAR(hit->contact.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit->contact.point.x, 3.0f, 0.02f);
    // The ball moves down, so a positive y means the other object's velocity minus the receiver's
    // own: 0 - (-v) = v. Free fall reaches 3 m/s after about 0.46 m.
    EXPECT_GT(hit->relativeVelocity.y, 3.0f) << "the floor approaches the falling ball";
    // The same contact is told to the floor with its normal flipped, so each receiver sees it
    // pointing toward itself.
    EXPECT_NEAR(floorProbe.First(PhysicsEventKind::Enter, "Ball")->contact.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorProbe.First(PhysicsEventKind::Enter, "Ball")->tag, "Quorble");

    body.SetPosition({3, 3, 0});  // lifted off: the touch ends
    RunSteps(2);
    EXPECT_EQ(ballProbe.Count(PhysicsEventKind::Exit, "Floor"), 1);
    EXPECT_EQ(floorProbe.Count(PhysicsEventKind::Exit, "Ball"), 1);
    RunSteps(60);  // lands again: a new touch
    EXPECT_EQ(ballProbe.Count(PhysicsEventKind::Enter, "Floor"), 2);
    EXPECT_EQ(floorProbe.Count(PhysicsEventKind::Enter, "Ball"), 2);
}

TEST_F(PhysicsContactTest, AReceiverThatLeavesInTheFirstCallbackStillLetsTheSecondSideRun) {
    enum class Leave { Deactivate, Destroy };
    for (Leave leave : {Leave::Deactivate, Leave::Destroy}) {
        SCOPED_TRACE(leave == Leave::Deactivate ? "deactivate" : "destroy");
        GameObject& thrown = GameObject::Create("Thrown");
        thrown.transform().SetPosition({2, 1, 3});
        thrown.AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false}).SetVelocity({0, 0, -10});
        thrown.AddComponent<SphereCollider>();
        GameObject& target = MakeCharacter("Target", {2, 0, 0});
        // In the destroy pass the plain references dangle after the hit; only these handles may be
        // asked about the objects then.
        Ref<GameObject> thrownRef = thrown, targetRef = target;
        // Whichever side is told first leaves at once, as a ball returning to its pool does.
        auto leaveOnHit = [leave](test::PhysicsProbe& self, Collider& other) {
            // The target also touches the floor while it settles. Without this filter it would
            // leave on that contact, before the ball arrives.
            if (other.gameObject().Name() != "Thrown" && other.gameObject().Name() != "Target") return;
            if (leave == Leave::Deactivate)
                self.gameObject().SetActive(false);
            else
                Destroy(self.gameObject());
        };
        auto& thrownProbe = thrown.AddComponent<test::PhysicsProbe>(counter);
        thrownProbe.onEnter = leaveOnHit;
        Probe(target).onEnter = leaveOnHit;
        characterB->SetActive(false);  // the target stands in its place

        RunSteps(2);  // the target settles on the floor
        int before = Steps();
        // The ball covers 0.2 m a step: two settling steps bring it from z 3 to 2.6, and fifteen
        // more would take it to -0.4, past the target's centre at z 0, so the hit falls inside
        // this one call.
        world.Step(0.3f);  // fifteen steps in one frame: the hit and the steps after it
        ASSERT_GE(Steps(), before + 15);

        if (leave == Leave::Destroy) {
            EXPECT_FALSE(thrownRef.IsValid());
            EXPECT_FALSE(targetRef.IsValid());
        } else {
            EXPECT_EQ(Probe(thrown).Count(PhysicsEventKind::Enter, "Target"), 1);
            EXPECT_EQ(Probe(target).Count(PhysicsEventKind::Enter, "Thrown"), 1);
            EXPECT_EQ(Probe(thrown).events.size(), 1u) << "nothing more reaches an object that left";
            // The target's probe also holds its floor contacts, so its total is not fixed; instead
            // it must have no exit and no event later than the hit.
            EXPECT_EQ(Probe(target).Count(PhysicsEventKind::Exit), 0);
            int hitStep = Probe(target).First(PhysicsEventKind::Enter, "Thrown")->step;
            for (const auto& e : Probe(target).events) EXPECT_LE(e.step, hitStep);
        }
        // The floor saw the target leave at the step after the hit, not one step later.
        const auto* lastStay = Probe(*floor).Last(PhysicsEventKind::Stay, "Target");
        const auto* exit = Probe(*floor).Last(PhysicsEventKind::Exit, "Target");
        ASSERT_NE(lastStay, nullptr);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->step, lastStay->step + 1);
        EXPECT_LT(exit->step, before + 15) << "the hit came within the frame";
        // The layer mask keeps the floor from answering the ray. characterB must still be inactive
        // here, since it could answer in the target's place.
        EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, {.layerMask = LayerMask::GetMask({"Player"})}))
            << "the target's body left the world";

        // Only the deactivated pair still exists; in the other pass these references are already
        // dead.
        if (leave == Leave::Deactivate) {
            Destroy(thrown);
            Destroy(target);
        }
        characterB->SetActive(true);
        // The next pass reuses the name "Target", and a record left from this one could satisfy
        // its searches.
        Probe(*floor).events.clear();
        world.Step(kFrame);
    }
}

TEST_F(PhysicsContactTest, WalkingThroughATriggerEntersAndExitsOnce) {
    GameObject& gate = GameObject::Create("Gate");
    gate.transform().SetPosition({0, 1, 3});
    gate.AddComponent<BoxCollider>(BoxColliderDef{.size = {2, 2, 1}, .isTrigger = true});
    auto& gateProbe = gate.AddComponent<test::PhysicsProbe>(counter);
    characterA->transform().SetPosition({0, 1, 0});
    characterA->AddComponent<test::Steerer>().input = {0, 0, 3};

    RunSteps(80);  // 1.6 s: from z = 0 through the gate (z 2.5 to 3.5) to z = 4.8
    // The character is 0.5 in radius, so past z 4.5 its back is beyond 4.0 and clear of the gate's
    // far face at 3.5.
    ASSERT_GT(characterA->transform().Position().z, 4.5f);
    EXPECT_EQ(gateProbe.Count(PhysicsEventKind::TriggerEnter, "CharacterA"), 1);
    EXPECT_EQ(gateProbe.Count(PhysicsEventKind::TriggerExit, "CharacterA"), 1);
    EXPECT_EQ(Probe(*characterA).Count(PhysicsEventKind::TriggerEnter, "Gate"), 1);
    EXPECT_EQ(Probe(*characterA).Count(PhysicsEventKind::TriggerExit, "Gate"), 1);
    EXPECT_EQ(Probe(*characterA).Count(PhysicsEventKind::Enter, "Gate"), 0) << "a trigger makes no contact";
    EXPECT_EQ(gateProbe.events.size(), 2u) << "nothing else touched the gate";
    EXPECT_LT(gateProbe.First(PhysicsEventKind::TriggerEnter)->step,
              gateProbe.First(PhysicsEventKind::TriggerExit)->step);
}

TEST_F(PhysicsContactTest, ATriggerMadeAroundAnObjectEntersOnce) {
    // The body has to be in the world and settled first, so that the trigger appears around it
    // rather than being walked into.
    RunSteps(5);
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition(characterB->transform().Position());
    zone.AddComponent<SphereCollider>(SphereColliderDef{.radius = 2, .isTrigger = true});
    auto& zoneProbe = zone.AddComponent<test::PhysicsProbe>(counter);
    RunSteps(30);
    EXPECT_EQ(zoneProbe.Count(PhysicsEventKind::TriggerEnter, "CharacterB"), 1);
    EXPECT_EQ(Probe(*characterB).Count(PhysicsEventKind::TriggerEnter, "Zone"), 1);
    EXPECT_EQ(zoneProbe.Count(PhysicsEventKind::TriggerExit), 0);
    // The zone's radius of 2 reaches below the floor's top, as a standing character's centre is
    // about 1 above it. The zero therefore comes from the pairing rule, not from distance.
    EXPECT_EQ(zoneProbe.Count(PhysicsEventKind::TriggerEnter, "Floor"), 0)
        << "a static trigger and a kinematic part do not pair";
}

}  // namespace
}  // namespace qb
