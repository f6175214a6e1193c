// Knock-back speeds of fixed cases, pinned within 5 % of the values the game plays with: a change to the
// physics, the solver or the shapes that moves them changes how matches play.
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterTestWorld.h"

namespace quorble::test {
namespace {

using qb::Vector3;

qb::Rigidbody& Body(BaseCharacter& c) { return *c.MoveController()->Rigidbody(); }

struct KnockCase {
    const char* name;
    float rolledSeconds;  // how long the ball rolled before it met the target; 0 for a bump
    bool targetMoving;    // the target runs towards the one who hits it
    float speed;          // its speed one physics step after the hit, m/s
};

class KnockBackTableTest : public CharacterTest {
protected:
    // The target's speed one physics step after its first hit.
    float SpeedAfterHit(TestCharacter& target) {
        EXPECT_TRUE(StepUntil([&] { return !target.hits.empty(); }, 240));
        if (target.hits.empty()) return 0;
        RunSteps(1);
        return glm::length(Body(target).Velocity());
    }
};

TEST_F(KnockBackTableTest, BumpsAndBallHitsKnockBackAsTheyDoToday) {
    // The moving target's own run is in its speed: it takes a bump head-on nearly to a stop.
    const KnockCase cases[] = {
        {"bump, standing", 0, false, 3.673f},           {"bump, moving", 0, true, 0.416f},
        {"ball after 1 s, standing", 1, false, 5.476f}, {"ball after 1 s, moving", 1, true, 4.716f},
        {"ball after 3 s, standing", 3, false, 13.69f}, {"ball after 3 s, moving", 3, true, 13.02f},
        {"ball after 6 s, standing", 6, false, 24.98f}, {"ball after 6 s, moving", 6, true, 24.98f},
    };
    for (const KnockCase& kc : cases) {
        SCOPED_TRACE(kc.name);
        TestCharacter& target = Spawn("Target", {0, 0, 2.5f});
        TestCharacter& hitter = Spawn("Hitter", {0, 0, -4});
        world.StepFrames(3);
        if (kc.rolledSeconds > 0) {
            // The ball's push grows with the distance it rolled, which goes on while its owner stands.
            Drive(hitter, {0, 1});
            hitter.CreateBall();
            ASSERT_TRUE(StepUntil([&] { return hitter.RollingBall() != nullptr; }, 60));
            hitter.EnableMovement(false);
            Body(hitter).SetVelocity(Vector3(0));
            world.StepSeconds(kc.rolledSeconds);
            ASSERT_TRUE(target.hits.empty());
        }
        Drive(hitter, {0, 1});
        if (kc.targetMoving) Drive(target, {0, -1});
        float speed = SpeedAfterHit(target);
        EXPECT_NEAR(speed, kc.speed, 0.05f * kc.speed);
        qb::Destroy(target.gameObject());
        qb::Destroy(hitter.gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace quorble::test
