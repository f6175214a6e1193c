// The NPCs' target test and nearest-target search over a match's characters.
#include "gameplay/TargetQueries.h"

#include <gtest/gtest.h>

#include "NpcTestWorld.h"

namespace quorble {
namespace {

using test::NpcTest;
using test::QuietEnemy;

// Stands a shooter at (6, 0, -2) facing +z, puts other characters around it and checks which of
// them the target search returns and when a single target is accepted. The search tests go through
// Find, whose defaults are an angle of 20, a range of 10, a minimum of 0.5 and the Npc team, with
// blocking mask 0 so that walls play no part. The last test asks the acceptance check directly and
// adds a wall. SetUp runs the base set-up before it spawns the shooter, which Find dereferences.
class TargetQueriesTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        shooter = &SpawnNpc("Shooter", {6, 0, -2}, {0, 1});  // facing +z
    }
    BaseCharacter* Find(std::vector<BaseCharacter*> candidates, float angle = 20, float range = 10, float min = 0.5f,
                        eTeam team = eTeam::Npc) {
        return TargetQueries::FindTargetInRangeWithDir(team, *shooter, angle, range, min, candidates, 0);
    }
    QuietEnemy* shooter = nullptr;
};

TEST_F(TargetQueriesTest, TheNearestAcceptableCharacterWithinTheAngleAheadIsFound) {
    QuietEnemy& behind = SpawnNpc("Behind", {6, 0, -3});  // nearer, straight behind
    QuietEnemy& ahead = SpawnNpc("Ahead", {6.5f, 0, 2});  // about 7 degrees off the facing
    QuietEnemy& wide = SpawnNpc("Wide", {7.5f, 0, 0});    // about 37 degrees off
    QuietEnemy& farAhead = SpawnNpc("FarAhead", {6, 0, 2.8f});
    // The distances are 1 for behind, 2.5 for wide, about 4.03 for ahead and 4.8 for farAhead, so
    // distance alone would pick behind. farAhead stands before ahead in the list, so taking the
    // first match would fail too.
    EXPECT_EQ(Find({&behind, &wide, &farAhead, &ahead}), &ahead);
    EXPECT_EQ(Find({&behind, &wide}), nullptr);
    EXPECT_EQ(Find({&behind, &wide}, 45), &wide);
    EXPECT_EQ(Find({&ahead, nullptr, shooter}, 20, 3), nullptr) << "beyond the find range; null and self skipped";
}

TEST_F(TargetQueriesTest, TheMinimumRangeTheTeamAndTheTargetableTestRuleCandidatesOut) {
    QuietEnemy& close = SpawnNpc("Close", {6, 0, -0.8f});  // 1.2 ahead: inside the minimum range of 1.5
    QuietEnemy& hidden = SpawnNpc("Hidden", {6, 0, 0.4f});
    QuietEnemy& dead = SpawnNpc("Dead", {6, 0, 1.6f});
    QuietEnemy& last = SpawnNpc("Last", {6, 0, 2.8f});
    hidden.SetStatus(CharacterStatus::Invisible);
    dead.SetStatus(CharacterStatus::Dead);
    // The four stand straight ahead at 1.2, 2.4, 3.6 and 4.8, so the angle rules none of them out.
    EXPECT_EQ(Find({&close, &hidden, &dead, &last}, 20, 10, 1.5f), &last);
    EXPECT_EQ(Find({&close, &hidden, &dead, &last}, 20, 10, 1.0f), &close);
    EXPECT_EQ(Find({&close, &hidden, &dead, &last}, 20, 10, 0.5f, eTeam::Human), nullptr);
    // Moved aside because the player is spawned on this spot.
    Place(dead, {8, 0, -2}, {0, 1});
    PlayerControl& player = SpawnPlayer({6, 0, 1.6f});
    EXPECT_EQ(Find({&last, &player}, 20, 10, 0.5f, eTeam::Human), &player);
}

TEST_F(TargetQueriesTest, OnEqualDistancesTheEarlierCandidateWins) {
    QuietEnemy& left = SpawnNpc("Left", {5, 0, 1});
    QuietEnemy& right = SpawnNpc("Right", {7, 0, 1});
    // Both are about 3.16 away and 18 degrees off, one on either side, so just the list order can
    // decide.
    EXPECT_EQ(Find({&left, &right}, 30), &left);
    EXPECT_EQ(Find({&right, &left}, 30), &right);
}

TEST_F(TargetQueriesTest, AcceptableMeansAnotherTargetableCharacterOfTheTeamInRangeWithAClearLine) {
    QuietEnemy& other = SpawnNpc("Other", {6, 0, 2});  // 4 away
    // The range is inclusive: exactly 4 away still passes at 4.0.
    EXPECT_TRUE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, &other, 4.0f, 0));
    EXPECT_FALSE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, &other, 3.99f, 0));
    EXPECT_FALSE(TargetQueries::IsAcceptableTarget(eTeam::Human, *shooter, &other, 10, 0));
    EXPECT_FALSE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, shooter, 10, 0));
    EXPECT_FALSE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, nullptr, 10, 0));

    // A wall of the blocking layer between them.
    qb::GameObject& wall = qb::GameObject::Create("Wall");
    wall.SetLayer(GameLayers::Battlefield);
    wall.transform().SetPosition({6, 1, 0});
    // The box fills z from -0.25 to 0.25 and y from -1 to 3, across the line between the two at
    // height 0.5.
    wall.AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = {4, 4, 0.5f}});
    world.StepFrames(2);
    const std::uint32_t block = qb::LayerMask::Bit(GameLayers::Battlefield);
    Place(*shooter, {6, 0.5f, -2}, {0, 1});
    Place(other, {6, 0.5f, 2}, {0, 1});
    EXPECT_FALSE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, &other, 10, block));
    // The same places with mask 0 pass, so it was the wall that refused the target, not the move.
    EXPECT_TRUE(TargetQueries::IsAcceptableTarget(eTeam::Npc, *shooter, &other, 10, 0));
}

}  // namespace
}  // namespace quorble
