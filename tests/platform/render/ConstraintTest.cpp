// Constraints: weighted sources, offsets, activity, gone sources, and their place after LateUpdate.
#include <gtest/gtest.h>

#include "platform/render/Constraint.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using ConstraintTest = test::EngineTest;

// Moves its object in LateUpdate: a constraint must see the new place in the same frame.
class LateMover : public Component {
    QB_COMPONENT(LateMover)
public:
    // Applied on every LateUpdate, so a test sets it and then steps once to move the object.
    Vector3 to{0};

protected:
    void LateUpdate() override { transform().SetPosition(to); }
};

TEST_F(ConstraintTest, PositionFollowsTheWeightedMeanPlusOffset) {
    world.ExpectError("RemoveSource on Tag: source 0 out of range (it has 0)");
    world.ExpectError("GetSource on Tag: source 3 out of range (it has 0)");
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    a.transform().SetPosition({0, 0, 0});
    b.transform().SetPosition({4, 0, 0});
    GameObject& tag = GameObject::Create("Tag");
    auto& c = tag.AddComponent<PositionConstraint>();
    // AddSource returns the index of the new source, the same index that SetSource, GetSource and
    // RemoveSource take.
    EXPECT_EQ(c.AddSource({Ref<GameObject>(a), 1}), 0);
    EXPECT_EQ(c.AddSource({Ref<GameObject>(b), 3}), 1);
    c.SetTranslationOffset({0, 2, 0});
    world.Step();
    EXPECT_EQ(tag.transform().Position(), Vector3(0)) << "a new constraint is inactive";
    c.SetConstraintActive(true);
    world.Step();
    // The weights 1 and 3 are divided by their sum: (0 * 1 + 4 * 3) / 4 = 3 on x. The offset then
    // adds 2 on y.
    EXPECT_EQ(tag.transform().Position(), Vector3(3, 2, 0));

    // A source that is gone or weighs nothing is skipped.
    c.SetSource(0, {Ref<GameObject>(a), 0});
    world.Step();
    EXPECT_EQ(tag.transform().Position(), Vector3(4, 2, 0));
    Destroy(b);
    world.Step();
    // Moved away after the source is gone. Without this, staying put could not be told from still
    // following the last computed place (4, 2, 0).
    tag.transform().SetPosition({9, 9, 9});
    world.Step();
    EXPECT_EQ(tag.transform().Position(), Vector3(9, 9, 9)) << "no usable source: stays where it is";

    // Removing sources, last first, as the game's helper does.
    while (c.SourceCount() > 0) c.RemoveSource(c.SourceCount() - 1);
    // The list is empty by now, so index 0 is out of range. The call logs an error and changes
    // nothing; the count of 1 also shows that the loop above removed only valid indices.
    c.RemoveSource(0);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "RemoveSource on Tag: source 0 out of range (it has 0)"), 1);
    // An index out of range gives back a source whose reference is not valid, so a caller can test
    // it before use.
    EXPECT_EQ(c.GetSource(3).sourceTransform.IsValid(), false);
}

TEST_F(ConstraintTest, EvaluatedAfterLateUpdateInTheSameFrame) {
    GameObject& holder = GameObject::Create("Holder");
    auto& mover = holder.AddComponent<LateMover>();
    GameObject& ball = GameObject::Create("Ball");
    auto& pin = ball.AddComponent<PositionConstraint>();
    pin.AddSource({Ref<GameObject>(holder), 1});
    pin.SetConstraintActive(true);
    // The holder gets this place only in LateUpdate, so one step suffices only if the constraint
    // is evaluated afterwards. Evaluated earlier, the ball would lag a frame behind.
    mover.to = {1, 2, 3};
    world.Step();
    EXPECT_EQ(ball.transform().Position(), Vector3(1, 2, 3));

    // Disabled or on an inactive object: not evaluated.
    pin.SetEnabled(false);
    // The holder moves on while the ball must stay, first with the constraint disabled and then
    // with its object inactive. Once both are on again, a single step brings the ball to (5, 5,
    // 5).
    mover.to = {5, 5, 5};
    world.Step();
    EXPECT_EQ(ball.transform().Position(), Vector3(1, 2, 3));
    pin.SetEnabled(true);
    ball.SetActive(false);
    world.Step();
    EXPECT_EQ(ball.transform().Position(), Vector3(1, 2, 3));
    ball.SetActive(true);
    world.Step();
    EXPECT_EQ(ball.transform().Position(), Vector3(5, 5, 5));
}

TEST_F(ConstraintTest, RotationBlendsSourcesThenTurnsByItsOffset) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    a.transform().SetRotation(math::Euler({0, 0, 0}));
    b.transform().SetRotation(math::Euler({0, 90, 0}));
    GameObject& follower = GameObject::Create("Follower");
    auto& c = follower.AddComponent<RotationConstraint>();
    c.AddSource({Ref<GameObject>(a), 1});
    c.AddSource({Ref<GameObject>(b), 1});
    c.SetConstraintActive(true);
    world.Step();
    EXPECT_NEAR(math::EulerAngles(follower.transform().Rotation()).y, 45, 1e-3f) << "halfway between";

    // Removing source 0 leaves only the one turned by 90 degrees, so the blend no longer plays a
    // part in the result.
    c.RemoveSource(0);
    c.SetRotationOffset({0, 0, 90});
    world.Step();
    // The offset stands on the right, so it turns about the axes of the already rotated source.
    // The opposite order would give a dot product of 0.5 here.
    Quaternion expected = math::Euler({0, 90, 0}) * math::Euler({0, 0, 90});
    // The absolute value is needed because q and -q describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(follower.transform().Rotation(), expected)), 1, 1e-5f);
}

TEST_F(ConstraintTest, ScaleFollowsTheSourcesWorldScaleTimesTheOffset) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalScale(Vector3(2));
    GameObject& source = GameObject::Create("Source");
    source.transform().SetParent(&parent.transform());
    source.transform().SetLocalScale(Vector3(1.5f));  // world 3
    GameObject& effect = GameObject::Create("Effect");
    GameObject& effectParent = GameObject::Create("EffectParent");
    // With a parent at 0.5, writing the target as a local scale would end at half the size. The
    // local scale has to be (6, 12, 3) to reach the world scale (3, 6, 1.5), which is 3 times the
    // offset.
    effectParent.transform().SetLocalScale(Vector3(0.5f));
    effect.transform().SetParent(&effectParent.transform());
    auto& c = effect.AddComponent<ScaleConstraint>();
    c.AddSource({Ref<GameObject>(source), 1});
    c.SetScaleOffset({1, 2, 0.5f});
    c.SetConstraintActive(true);
    world.Step();
    EXPECT_NEAR(glm::distance(effect.transform().LossyScale(), Vector3(3, 6, 1.5f)), 0, 1e-4f);
}

}  // namespace
}  // namespace qb
