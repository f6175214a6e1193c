// The battlefield's way to the match manager: the null manager while none is registered, the registered one
// until it takes itself back, and the fall note the NPCs read.
#include "gameplay/MatchServices.h"

#include <gtest/gtest.h>

#include <string>

#include "gameplay/BaseCharacter.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"
#include "support/game/RecordingMatchManager.h"

namespace quorble::test {
namespace {

// Needs characters but no match: each test decides for itself which manager, if any, is registered
// while they are used.
class MatchServicesTest : public qb::test::EngineTest {
protected:
    BaseCharacter& MakeCharacter(const std::string& name, const qb::Vector3& position) {
        qb::GameObject& go = qb::GameObject::Create(name);
        go.transform().SetPosition(position);
        BaseCharacter& character = go.AddComponent<BaseCharacter>();
        character.InitStatSystem(eTeam::Npc);
        return character;
    }
};

// The other character is 2 away, well within the range of 10, so the refusal and the empty search
// come from the null manager and not from distance.
TEST_F(MatchServicesTest, WithoutAManagerNothingIsLentFoundOrNamedAndTheReportsAreIgnored) {
    BaseCharacter& shooter = MakeCharacter("Shooter", {0, 0, 0});
    BaseCharacter& other = MakeCharacter("Other", {0, 0, 2});
    IMatchManager& none = MatchServices::Manager();
    EXPECT_EQ(none.GetBall(), nullptr);
    EXPECT_EQ(none.GetMine(), nullptr);
    EXPECT_EQ(none.Player(), nullptr);
    EXPECT_EQ(none.GetRandomName(), "");
    EXPECT_FALSE(none.IsAcceptableTarget(eTeam::Npc, shooter, &other, 10));
    EXPECT_EQ(none.FindTargetInRangeWithDir(eTeam::Npc, shooter, 180, 10, 0), nullptr);
    EXPECT_TRUE(none.LeaderBoard().empty());
    EXPECT_EQ(none.TotalPlayer(), 0);
    EXPECT_EQ(none.SubscribeMove([](const qb::Vector2&) {}), 0) << "no listener is taken";

    // Moves the clock off 0 first. The last fall also starts at 0, so without this wait the check
    // could pass with no fall noted.
    world.StepSeconds(1.5f);
    MatchServices::ReportFall(other);
    EXPECT_DOUBLE_EQ(MatchServices::LastFallSeconds(), qb::Time::TimeSinceStart()) << "the fall is noted all the same";
}

// A manager registers itself when it is made, so the last one made or registered is in force.
// Registering `match` again puts it back over `stranger`, and the Unregister of `stranger` then
// has to change nothing.
TEST_F(MatchServicesTest, TheRegisteredManagerAnswersUntilItTakesItselfBack) {
    BaseCharacter& faller = MakeCharacter("Faller", {0, 0, 0});
    EXPECT_DOUBLE_EQ(MatchServices::LastFallSeconds(), 0) << "no fall yet";
    {
        RecordingMatchManager match;
        match.names = {"Ann Lee"};
        RecordingMatchManager stranger;  // registers itself in place of the first
        MatchServices::Register(match);
        MatchServices::Unregister(stranger);
        EXPECT_EQ(&MatchServices::Manager(), &match) << "only the registered manager is taken back";
        EXPECT_EQ(MatchServices::Manager().GetRandomName(), "Ann Lee");

        world.StepSeconds(0.5f);
        // One report does two things: it reaches the registered manager, which lists the faller,
        // and it notes the time. The other manager hears nothing.
        MatchServices::ReportFall(faller);
        ASSERT_EQ(match.removed.size(), 1u);
        EXPECT_EQ(match.removed[0].Get(), &faller);
        EXPECT_TRUE(stranger.removed.empty());
        EXPECT_DOUBLE_EQ(MatchServices::LastFallSeconds(), qb::Time::TimeSinceStart());
    }
    // At the end of the block `stranger` is destroyed first and `match` after it. The name is
    // empty again, so no call still goes to the destroyed manager with "Ann Lee" in its list.
    EXPECT_EQ(MatchServices::Manager().GetRandomName(), "") << "the null manager answers again";
    EXPECT_EQ(MatchServices::Manager().TotalPlayer(), 0);
}

}  // namespace
}  // namespace quorble::test
