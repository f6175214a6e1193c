// The match manager is the battlefield's IMatchManager from its creation until it goes.
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "flow/LevelManager.h"
#include "gameplay/Ball.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/MatchServices.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace quorble::test {
namespace {

TEST(MatchManagerSeamTest, TheMatchManagerAnswersTheBattlefieldFromItsCreationUntilItGoes) {
    qb::test::TestWorld world;
    LevelManager* manager = LevelManager::I();
    // The cast to the interface comes first, so that both sides are addresses of the same base
    // type.
    ASSERT_EQ(&MatchServices::Manager(), static_cast<IMatchManager*>(manager));
    Ball* ball = MatchServices::Manager().GetBall();
    ASSERT_NE(ball, nullptr) << "lent from the manager's pool";
    EXPECT_EQ(ball->Pool(), ObjectPool::GetPool(CharacterTemplates::BallTemplate));
    EXPECT_FALSE(MatchServices::Manager().GetRandomName().empty());

    // Destroying the object and running a frame makes the manager withdraw. From then on the
    // services answer with no ball and an empty name, so a caller must be ready for null once the
    // manager is gone.
    qb::Destroy(manager->gameObject());
    world.Step();
    EXPECT_EQ(MatchServices::Manager().GetBall(), nullptr) << "taken back as it went";
    EXPECT_EQ(MatchServices::Manager().GetRandomName(), "");
}

}  // namespace
}  // namespace quorble::test
