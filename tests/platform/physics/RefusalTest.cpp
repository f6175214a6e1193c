// Values the physics module refuses: masses, drags, velocities, forces, poses and sizes that are not usable
// numbers, world settings out of range, and ignored pairs asked for while a side is out of the world. Each
// refusal is logged and leaves the object, and the simulation, as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

// Feeds unusable values to the setters of bodies, colliders and the world, and checks after each
// one that the stored value did not change. Most tests build a table of refusals and hand it to
// one shared loop, together with a callback that compares the current state with the state before.
// They then step the scene or cast rays, because a getter could still return the old value while
// the simulation had taken the bad one. Dropped mesh points and refused ignore pairs are logged as
// warnings, so those tests count the log lines themselves.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One call that must be refused. The callable usually captures locals of the test by reference, so
// a table must not outlive the test body that fills it.
struct Refusal {
    const char* name;
    std::function<void()> apply;
    const char* logged;  // a fragment of the error line
};

class PhysicsRefusalTest : public test::PhysicsSceneTest {
protected:
    // Applies each case on its own and checks that it was logged once as an error.
    void ExpectRefused(const std::vector<Refusal>& cases, const std::function<void()>& unchanged) {
        // The log is cleared before each case, so the count of 1 belongs to that case alone, even
        // when several cases share a fragment such as "Rigidbody.SetMass". Running the unchanged
        // callback inside the loop ties a changed value to the case that caused it, not to the end
        // of the table.
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.name);
            world.log.Clear();
            c.apply();
            EXPECT_EQ(world.log.Count(LogLevel::Error, c.logged), 1);
            unchanged();
        }
    }

    // Tests each component, since one NaN or infinity is enough to spoil a vector.
    static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(PhysicsRefusalTest, ABodyKeepsItsMassAndDragsAndStillMovesByThem) {
    world.ExpectError("Rigidbody.SetMass on 'Ball': 0 is not a mass; it stays 2");
    world.ExpectError("Rigidbody.SetMass on 'Ball': -3 is not a mass; it stays 2");
    world.ExpectError("Rigidbody.SetMass on 'Ball': NaN is not a mass; it stays 2");
    world.ExpectError("Rigidbody.SetMass on 'Ball': Infinity is not a mass; it stays 2");
    world.ExpectError("Rigidbody.SetDrag on 'Ball': -1 is not a drag");
    world.ExpectError("Rigidbody.SetDrag on 'Ball': NaN is not a drag");
    world.ExpectError("Rigidbody.SetDrag on 'Ball': Infinity is not a drag");
    world.ExpectError("Rigidbody.SetAngularDrag on 'Ball': -1 is not a drag");
    world.ExpectError("Rigidbody.SetAngularDrag on 'Ball': NaN is not a drag");
    // The kept values differ from one another and are exact in binary, so the callback can compare
    // them with plain equality and a mix-up between drag and angular drag would show.
    Rigidbody& body = Body(*ball);
    body.SetMass(2);
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.25f);
    ExpectRefused(
        {
            {"zero mass", [&] { body.SetMass(0); }, "Rigidbody.SetMass"},
            {"negative mass", [&] { body.SetMass(-3); }, "Rigidbody.SetMass"},
            {"NaN mass", [&] { body.SetMass(kNaN); }, "Rigidbody.SetMass"},
            {"infinite mass", [&] { body.SetMass(kInf); }, "Rigidbody.SetMass"},
            {"negative drag", [&] { body.SetDrag(-1); }, "Rigidbody.SetDrag"},
            {"NaN drag", [&] { body.SetDrag(kNaN); }, "Rigidbody.SetDrag"},
            {"infinite drag", [&] { body.SetDrag(kInf); }, "Rigidbody.SetDrag"},
            {"negative angular drag", [&] { body.SetAngularDrag(-1); }, "Rigidbody.SetAngularDrag"},
            {"NaN angular drag", [&] { body.SetAngularDrag(kNaN); }, "Rigidbody.SetAngularDrag"},
        },
        [&] {
            EXPECT_EQ(body.Mass(), 2.0f);
            EXPECT_EQ(body.Drag(), 0.5f);
            EXPECT_EQ(body.AngularDrag(), 0.25f);
        });

    // The world still has the kept mass and drag: an impulse of 4 gives 2 m/s, less the drag of one step.
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    // Velocity after an impulse is read only once a step has run. With mass 2 the impulse of 4
    // gives 2 m/s, and drag 0.5 over a step of 0.02 takes off 1 percent, leaving 1.98.
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, 2.0f * (1 - 0.5f * 0.02f), 1e-3f);
    // A NaN that had reached the simulation would spread into the position during the step, even
    // with the getters still right.
    EXPECT_TRUE(Finite(ball->transform().Position()));
}

TEST_F(PhysicsRefusalTest, NonFiniteVelocitiesForcesAndPosesLeaveTheBodyWhereItWas) {
    world.ExpectError("Rigidbody.SetVelocity on 'Ball': the velocity must be finite");
    world.ExpectError("Rigidbody.SetAngularVelocity on 'Ball': the angular velocity must be finite");
    world.ExpectError("Rigidbody.SetPosition on 'Ball': the position must be finite");
    world.ExpectError("Rigidbody.MovePosition on 'Ball': the position must be finite");
    world.ExpectError("Rigidbody.AddForce on 'Ball': the force must be finite");
    Rigidbody& body = Body(*ball);  // no gravity: at rest it stays at (0, 3, 4)
    const Vector3 start = ball->transform().Position();
    // The two vectors are bad in different components, x and y, so a check that looked at x alone
    // would let the second one through.
    const Vector3 bad(kNaN, 0, 0), huge(0, kInf, 0);
    std::vector<Refusal> cases = {
        {"NaN velocity", [&] { body.SetVelocity(bad); }, "Rigidbody.SetVelocity"},
        {"infinite velocity", [&] { body.SetVelocity(huge); }, "Rigidbody.SetVelocity"},
        {"NaN angular velocity", [&] { body.SetAngularVelocity(bad); }, "Rigidbody.SetAngularVelocity"},
        {"NaN position", [&] { body.SetPosition(bad); }, "Rigidbody.SetPosition"},
        {"infinite move", [&] { body.MovePosition(huge); }, "Rigidbody.MovePosition"},
    };
    // Adds two cases for each of the four force modes, eight on top of the five above. The mode is
    // captured by value because the loop variable is gone by the time the cases run; bad and huge
    // live until the end of the test and can be captured by reference.
    for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
        cases.push_back({"NaN force", [&body, &bad, mode] { body.AddForce(bad, mode); }, "Rigidbody.AddForce"});
        cases.push_back({"infinite force", [&body, &huge, mode] { body.AddForce(huge, mode); }, "Rigidbody.AddForce"});
    }
    ExpectRefused(cases, [&] {
        // A force or a requested move may take effect only in the next step, so the state is
        // compared after one has run. The ball has no gravity and starts at rest, which makes
        // exact equality possible.
        RunSteps(1);
        EXPECT_EQ(body.Velocity(), Vector3(0));
        EXPECT_EQ(body.AngularVelocity(), Vector3(0));
        EXPECT_EQ(ball->transform().Position(), start);
    });
}

TEST_F(PhysicsRefusalTest, CollidersKeepTheirSizesAndStayInTheWorld) {
    world.ExpectError("BoxCollider.SetSize on 'Shapes': the size must be finite");
    world.ExpectError("BoxCollider.SetCenter on 'Shapes': the centre must be finite");
    world.ExpectError("SphereCollider.SetRadius on 'Round': -1 is not a radius");
    world.ExpectError("SphereCollider.SetRadius on 'Round': NaN is not a radius");
    world.ExpectError("SphereCollider.SetRadius on 'Round': Infinity is not a radius");
    world.ExpectError("CapsuleCollider.SetRadius on 'Tall': -1 is not a radius");
    world.ExpectError("CapsuleCollider.SetRadius on 'Tall': Infinity is not a radius");
    world.ExpectError("CapsuleCollider.SetHeight on 'Tall': NaN is not a height");
    world.ExpectError("CapsuleCollider.SetHeight on 'Tall': -2 is not a height");
    world.ExpectError("CapsuleCollider.SetDirection on 'Tall': 3 is not an axis");
    GameObject& holder = GameObject::Create("Shapes");
    // The three shapes stand in different corners, so each downward ray at the end can meet only
    // the shape it is meant for.
    holder.transform().SetPosition({20, 0, 20});
    auto& box = holder.AddComponent<BoxCollider>(BoxColliderDef{.size = {1, 2, 3}});
    GameObject& round = GameObject::Create("Round");
    round.transform().SetPosition({-20, 0, 20});
    auto& sphere = round.AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.75f});
    GameObject& tall = GameObject::Create("Tall");
    tall.transform().SetPosition({20, 0, -20});
    auto& capsule = tall.AddComponent<CapsuleCollider>(CapsuleColliderDef{.radius = 0.5f, .height = 3});
    // The bounds are recorded after a step and before the first refused call, so they describe the
    // shapes as the world holds them.
    RunSteps(1);
    // Bounds are copied into the pairs. The later comparison therefore sets a fresh GetBounds()
    // against the old values, not against the collider itself.
    const std::pair<Collider*, Bounds> kept[] = {
        {&box, box.GetBounds()}, {&sphere, sphere.GetBounds()}, {&capsule, capsule.GetBounds()}};

    ExpectRefused(
        {
            {"NaN box size",
             [&] {
                 // The bad component moves between cases: x here, z for the infinite size and y
                 // for the centre, so every component has to be checked.
                 box.SetSize({kNaN, 1, 1});
             },
             "BoxCollider.SetSize"},
            {"infinite box size",
             [&] {
                 box.SetSize({1, 1, kInf});
             },
             "BoxCollider.SetSize"},
            {"NaN centre",
             [&] {
                 box.SetCenter({0, kNaN, 0});
             },
             "BoxCollider.SetCenter"},
            {"negative radius", [&] { sphere.SetRadius(-1); }, "SphereCollider.SetRadius"},
            {"NaN radius", [&] { sphere.SetRadius(kNaN); }, "SphereCollider.SetRadius"},
            {"infinite radius", [&] { sphere.SetRadius(kInf); }, "SphereCollider.SetRadius"},
            {"negative capsule radius", [&] { capsule.SetRadius(-1); }, "CapsuleCollider.SetRadius"},
            {"infinite capsule radius", [&] { capsule.SetRadius(kInf); }, "CapsuleCollider.SetRadius"},
            {"NaN capsule height", [&] { capsule.SetHeight(kNaN); }, "CapsuleCollider.SetHeight"},
            {"negative capsule height", [&] { capsule.SetHeight(-2); }, "CapsuleCollider.SetHeight"},
            {"no such axis", [&] { capsule.SetDirection(static_cast<CapsuleDirection>(3)); },
             "CapsuleCollider.SetDirection"},
        },
        [&] {
            EXPECT_EQ(box.Size(), Vector3(1, 2, 3));
            EXPECT_EQ(box.Center(), Vector3(0));
            EXPECT_EQ(sphere.Radius(), 0.75f);
            EXPECT_EQ(capsule.Radius(), 0.5f);
            EXPECT_EQ(capsule.Height(), 3.0f);
            // The direction was not given when the capsule was added, so Y is its default. The
            // refused value 3 comes from a cast, which lets a number with no matching axis reach
            // the setter.
            EXPECT_EQ(capsule.Direction(), CapsuleDirection::Y);
            // The getters above show the stored numbers; this loop shows that the shape in the
            // world is still there and still has its old extent.
            for (const auto& [collider, bounds] : kept) {
                EXPECT_TRUE(collider->InWorld());
                EXPECT_EQ(collider->GetBounds().center, bounds.center);
                EXPECT_EQ(collider->GetBounds().extents, bounds.extents);
            }
        });

    // Each is still found where it stands.
    auto hit = Physics::Raycast({20, 5, 20}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    // The rays start 5 above each centre, so the distance is 5 minus the half height: 5 - 1 = 4
    // for the box of height 2, and below 4.25 for the sphere and 3.5 for the capsule of height 3.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
    hit = Physics::Raycast({-20, 5, 20}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5 - 0.75f, 1e-4f);
    hit = Physics::Raycast({20, 5, -20}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5 - 1.5f, 1e-4f);
}

TEST_F(PhysicsRefusalTest, AMeshColliderDropsPointsThatAreNotFiniteAndBuildsFromTheRest) {
    GameObject& rock = GameObject::Create("Rock");
    rock.transform().SetPosition({0, 0, -20});
    // The corners of a cube with side 2, so its top lies 1 above the object and a ray from 5 above
    // hits at 4.
    std::vector<Vector3> points = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    std::vector<Vector3> withBad = points;
    // One bad point goes into the middle and one to the end. The good points must close the gap
    // and keep their order, since the result is compared with the original list element by
    // element.
    withBad.insert(withBad.begin() + 3, Vector3(kNaN, 0, 0));
    withBad.push_back(Vector3(0, kInf, 0));
    auto& mesh = rock.AddComponent<MeshCollider>(MeshColliderDef{.points = withBad});
    // Two points are dropped here but only one warning is expected: it is logged per call, not per
    // point.
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "not finite were dropped"), 1);
    EXPECT_EQ(mesh.Points(), points);
    RunSteps(1);
    ASSERT_TRUE(mesh.InWorld());
    auto hit = Physics::Raycast({0, 5, -20}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &mesh);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);

    // Clearing removes the warning from AddComponent, which contains the same words and would make
    // the next count 2.
    world.log.Clear();
    withBad.push_back(Vector3(kNaN));
    mesh.SetPoints(withBad);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "on 'Rock': points that are not finite were dropped"), 1);
    EXPECT_EQ(mesh.Points(), points);
    // Checked without a step in between, so replacing the points must leave the collider in the
    // world at once.
    EXPECT_TRUE(mesh.InWorld());
}

TEST_F(PhysicsRefusalTest, WorldSettingsOutOfRangeAreRefusedAndKept) {
    world.ExpectError("Physics.SetGravity: the gravity must be finite");
    world.ExpectError("Physics.SetFixedDeltaTime: 0 is not a step length; it stays 0.02");
    world.ExpectError("Physics.SetFixedDeltaTime: -0.02 is not a step length; it stays 0.02");
    world.ExpectError("Physics.SetFixedDeltaTime: NaN is not a step length; it stays 0.02");
    world.ExpectError("Physics.SetFixedDeltaTime: Infinity is not a step length; it stays 0.02");
    // The message names the layers in the order they were passed. Both ends are tried one past the
    // limit, -1 and 32, since a 32-bit mask has bits 0 to 31 only.
    world.ExpectError("Physics.IgnoreLayerCollision: layers -1 and 9 must be in 0..31");
    world.ExpectError("Physics.IgnoreLayerCollision: layers 9 and 32 must be in 0..31");
    // Taken as copies before the first refusal, so the checks compare with the settings in force
    // when the test began and need no fixed gravity value.
    const Vector3 gravity = Physics::Gravity();
    const float step = Physics::FixedDeltaTime();
    ExpectRefused(
        {
            {"NaN gravity",
             [] {
                 Physics::SetGravity({0, kNaN, 0});
             },
             "Physics.SetGravity"},
            {"infinite gravity",
             [] {
                 Physics::SetGravity({kInf, 0, 0});
             },
             "Physics.SetGravity"},
            {"zero step", [] { Physics::SetFixedDeltaTime(0); }, "Physics.SetFixedDeltaTime"},
            {"negative step", [] { Physics::SetFixedDeltaTime(-0.02f); }, "Physics.SetFixedDeltaTime"},
            {"NaN step", [] { Physics::SetFixedDeltaTime(kNaN); }, "Physics.SetFixedDeltaTime"},
            {"infinite step", [] { Physics::SetFixedDeltaTime(kInf); }, "Physics.SetFixedDeltaTime"},
            {"layer below 0", [] { Physics::IgnoreLayerCollision(-1, kPlayerLayer); }, "Physics.IgnoreLayerCollision"},
            {"layer above 31", [] { Physics::IgnoreLayerCollision(kPlayerLayer, 32); }, "Physics.IgnoreLayerCollision"},
        },
        [&] {
            EXPECT_EQ(Physics::Gravity(), gravity);
            EXPECT_EQ(Physics::FixedDeltaTime(), step);
            // Reads valid pairs that involve the player layer, to catch a refused call that still
            // marked some pair as ignored.
            EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayerLayer, kPlayerLayer));
            EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayerLayer, kBattlefieldLayer));
        });
    // Asking about a layer out of range gives false for either end and either argument position.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, kPlayerLayer)) << "a layer out of range ignores none";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 32));

    // The characters still stand on the floor under the kept gravity and step.
    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsRefusalTest, AnIgnoredPairNeedsBothSidesInTheWorldAndEndsWhenOneLeaves) {
    // These references are used across disabling and enabling, which take the collider out of the
    // world but do not destroy it.
    Collider& character = ColliderOf(*characterA);
    Collider& part = ColliderOf(*floor);
    RunSteps(5);

    // Asked while the character is out of the world: refused, so the pair still collides once it is back.
    characterA->SetActive(false);
    // The refusal is a warning here, so the error-counting helper does not fit and the log is
    // cleared and counted by hand.
    world.log.Clear();
    Physics::IgnoreCollision(character, part);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "must both be in the world"), 1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(character, part));
    characterA->SetActive(true);
    // Thirty steps of 0.02 make 0.6 seconds. If the refused ignore had been remembered, the
    // character would have fallen well below 1 by then.
    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 1.0f, 0.03f) << "still standing on the part";

    // An ignore in force ends when a side leaves the world: back in, the pair collides again.
    Physics::IgnoreCollision(character, part);
    ASSERT_TRUE(Physics::GetIgnoreCollision(character, part));
    // The ignore is gone as soon as the collider is disabled, with no step needed, and enabling it
    // again does not restore it. Code that wants the pair ignored must ask again after each return
    // to the world.
    character.SetEnabled(false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(character, part));
    character.SetEnabled(true);
    EXPECT_FALSE(Physics::GetIgnoreCollision(character, part));
    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 1.0f, 0.03f) << "did not fall through the part";
    // Character B was never part of an ignored pair and serves as the comparison: it must stand at
    // the same height throughout.
    EXPECT_NEAR(characterB->transform().Position().y, 1.0f, 0.02f);
}

}  // namespace
}  // namespace qb
