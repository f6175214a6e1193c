// Whole matches on the shipped content: the line-up, eliminations onto the leader board, the revive offer,
// win and loss endings with their rewards, statistics and backend report; and the match manager's rules in
// isolation (NPC skins with their log lines, pooled effects, names).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "MatchTestWorld.h"
#include "core/ObjectPool.h"
#include "flow/GameRules.h"
#include "gameplay/ParticleEffect.h"
#include "platform/random/Random.h"
#include "support/game/SkinTable.h"

namespace quorble::test {
namespace {

// --- The line-up ------------------------------------------------------------------------------------------

TEST_F(MatchTest, EveryCharacterStartsOnADistinctSpawnPointWithItsRanksConfiguration) {
    StartMatch();
    std::vector<BaseCharacter*> all = Characters();
    // Eight NPCs and the player.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all.front(), manager->Player()) << "the player first";
    EXPECT_EQ(manager->TotalPlayer(), 9);
    EXPECT_TRUE(manager->LeaderBoard().empty());

    std::vector<qb::Vector3> spawns;
    for (const auto& s : maps->GetSpawnPoints(false)) spawns.push_back(s->transform().Position());
    std::set<std::size_t> used;
    for (BaseCharacter* c : all) {
        // Finds the index of the spawn point closest to the character. The index, not the
        // position, identifies the point, so small shifts since the placing do not matter.
        const qb::Vector3 p = c->transform().Position();
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < spawns.size(); ++i)
            if (glm::distance(spawns[i], p) < glm::distance(spawns[nearest], p)) nearest = i;
        // Height is left out: the offset is measured on the ground plane, from x and z.
        const qb::Vector2 offset(spawns[nearest].x - p.x, spawns[nearest].z - p.z);
        EXPECT_LT(glm::length(offset), 0.3f) << c->gameObject().Name() << " stands on a spawn point";
        // insert reports false for an index already in the set, which means two characters share
        // one point.
        EXPECT_TRUE(used.insert(nearest).second) << c->gameObject().Name() << " shares a spawn point";
        EXPECT_TRUE(c->IsReady()) << c->gameObject().Name() << " is ready after the countdown";
    }

    // Loads the line-up again for the saved rank, which no finished match has changed yet, to
    // compare it with what the NPCs were given.
    std::vector<CharacterConfig> lineUp = RunToEnd(manager->LoadLineUp(save->Rank()));
    ASSERT_FALSE(lineUp.empty());
    std::vector<BaseCharacter*> npcs = Npcs();
    std::set<std::string> names;
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        EXPECT_EQ(npcs[i]->gameObject().Name(), qb::Format("NPC ({0})", i));
        // A line-up shorter than the NPC list repeats its last entry: with five entries, NPCs 4 to
        // 7 would all expect entry 4.
        const CharacterConfig& expected = lineUp[std::min(i, lineUp.size() - 1)];
        EXPECT_EQ(npcs[i]->GetCharacterConfig().characterStats.detectRadius, expected.characterStats.detectRadius)
            << "NPC " << i << " takes line-up entry " << i;
        EXPECT_EQ(npcs[i]->GetStatSystem()->GetTeam(), eTeam::Npc);
        EXPECT_FALSE(npcs[i]->Name().empty());
        names.insert(npcs[i]->Name());
    }
    // Names are drawn at random and may coincide, so eight NPCs need just six different ones.
    EXPECT_GE(names.size(), 6u) << "names are drawn, not repeated";
    EXPECT_EQ(manager->Player()->GetStatSystem()->GetTeam(), eTeam::Human);
}

// --- Eliminations, the leader board and the win ------------------------------------------------------------

TEST_F(MatchTest, EliminationsFillTheBoardLastPlaceFirstAndTheLastOneLeftWins) {
    // Logging in comes before the match in the tests that count what the backend received.
    LogIn();
    const int coinsBefore = save->Coin();
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        Eliminate(*npcs[i]);
        // Places are handed out from the bottom: the first to fall gets 9, the eighth gets 2.
        EXPECT_EQ(Place(*npcs[i]), 9 - static_cast<int>(i));
    }
    // Eight eliminations give nine posts, because the last fall also settles first place for the
    // player.
    ASSERT_EQ(ranks.size(), 9u) << "each place posted once, the winner's too";
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ranks[i].first, 9 - static_cast<int>(i));
        EXPECT_EQ(ranks[i].second.Get(), npcs[i]);
    }
    EXPECT_EQ(ranks[8].first, 1);
    EXPECT_EQ(ranks[8].second.Get(), manager->Player());
    EXPECT_EQ(Place(*manager->Player()), 1);
    EXPECT_TRUE(manager->IsEnded());

    const RankData* row = DataTableManager::I()->RankConfig().GetRankByType(eRank::Bronze);
    ASSERT_NE(row, nullptr);
    // Reward rows are indexed by place minus one, so the winner reads entry 0. The bonus coins
    // gathered in the match go into the same formula.
    const int reward = GameRules::CoinReward(manager->Player()->GetStatSystem()->BonusCoin(), row->coinRewards[0]);
    EXPECT_EQ(manager->LastCoinReward(), reward);
    EXPECT_EQ(save->Coin(), coinsBefore + reward);
    EXPECT_EQ(save->Exp(), row->scoreRewards[0]);
    EXPECT_EQ(save->PlayCount(), 1);
    EXPECT_EQ(save->WinCount(), 1);
    EXPECT_EQ(save->HighestRank(), 1);
    EXPECT_GT(save->TotalMoveDistance(), -1.0f);
    EXPECT_EQ(TestReviveDialog::opened, 0);

    // The result screen opens some frames after the match has ended, so the world has to run
    // before it is checked.
    world.StepFrames(3);
    ASSERT_EQ(TestResultDialog::opened, 1) << "the result screen opened by its identifier";
    EXPECT_EQ(TestResultDialog::expBefore, 0);
    EXPECT_EQ(TestResultDialog::expAfter, row->scoreRewards[0]);
    EXPECT_EQ(TestResultDialog::coins, reward);
    EXPECT_EQ(BackendWins(), 1) << "the win reported to the backend";
    EXPECT_EQ(BackendLosses(), 0);

    // The double-reward action credits the reward once more, and only once.
    TestResultDialog::doubleReward();
    // The second call must change nothing: the balance stays at the old coins plus two rewards,
    // not three.
    TestResultDialog::doubleReward();
    EXPECT_EQ(save->Coin(), coinsBefore + 2 * reward);
    bool closedWith = false;
    // Catches the flag handed to close, to show that it reaches onReturnHome.
    manager->onReturnHome = [&](bool doubled) { closedWith = doubled; };
    TestResultDialog::close(true);
    EXPECT_TRUE(closedWith);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Complete level -> Play count: 1"));
}

TEST_F(MatchTest, CountersAtTheirLimitsAreHeldThere) {
    // One more on a counter at INT_MAX would be signed overflow, which is undefined in C++. The
    // counters therefore have to stop at the limit; they are set before the match so that its
    // ordinary bookkeeping runs into it.
    save->SetPlayCount(INT_MAX);
    save->SetWinCount(INT_MAX);
    save->SetReviveCount(INT_MAX);
    save->SetTotalKill(INT_MAX - 1);
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    Eliminate(*npcs[0]);
    PlayerControl* player = manager->Player();
    // Three kills on a total one short of the limit would pass it by two; the sum has to be held,
    // not just a step of one.
    player->GetStatSystem()->AddKill(3);
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    ASSERT_EQ(TestReviveDialog::opened, 1);
    // Accepting the offer is what raises the revive counter, and it keeps the match open for the
    // win counted below.
    TestReviveDialog::receiver(true);
    EXPECT_EQ(save->ReviveCount(), INT_MAX);
    for (std::size_t i = 1; i < npcs.size(); ++i) Eliminate(*npcs[i]);
    ASSERT_TRUE(manager->IsEnded());
    EXPECT_EQ(save->PlayCount(), INT_MAX);
    EXPECT_EQ(save->WinCount(), INT_MAX);
    EXPECT_EQ(save->TotalKill(), INT_MAX);
}

TEST_F(MatchTest, KillsOfTheMatchReachTheStatistics) {
    StartMatch();
    PlayerControl* player = manager->Player();
    // Kills are put straight on the player's statistics, so the figures do not depend on a fight:
    // 10 + 3 makes the total 13, and 3 replaces the old best of 2.
    player->GetStatSystem()->AddKill(3);
    save->SetMaxKillInOneGame(2);
    save->SetTotalKill(10);
    for (BaseCharacter* npc : Npcs()) Eliminate(*npc);
    EXPECT_EQ(save->TotalKill(), 13);
    EXPECT_EQ(save->MaxKillInOneGame(), 3);
}

// --- The revive offer ---------------------------------------------------------------------------------------

TEST_F(MatchTest, DecliningTheReviveOfferLosesWithThePlaceTheFallGave) {
    LogIn();
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    // These three take places 9, 8 and 7, which leaves 6 for the player's fall.
    for (int i = 0; i < 3; ++i) Eliminate(*npcs[static_cast<std::size_t>(i)]);
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    ASSERT_EQ(TestReviveDialog::opened, 1);
    EXPECT_TRUE(manager->IsReviveOfferOpen());
    EXPECT_FALSE(player->Enabled()) << "the player's input is blocked while the offer is open";
    // The place is given at the fall, before the offer is answered; declining keeps it.
    EXPECT_EQ(Place(*player), 6);
    EXPECT_FALSE(manager->IsEnded());

    // Calling the receiver stands in for the player's answer on the dialog; false declines.
    TestReviveDialog::receiver(false);
    EXPECT_TRUE(manager->IsEnded());
    EXPECT_FALSE(player->IsStatus(CharacterStatus::Ready)) << "unloaded in place";
    world.StepFrames(3);
    const RankData* row = DataTableManager::I()->RankConfig().GetRankByType(eRank::Bronze);
    // Sixth place reads entry 5 of the reward rows.
    EXPECT_EQ(TestResultDialog::coins,
              GameRules::CoinReward(player->GetStatSystem()->BonusCoin(), row->coinRewards[5]));
    EXPECT_EQ(save->Exp(), row->scoreRewards[5]);
    EXPECT_EQ(save->WinCount(), 0);
    // The value is a place, the same measure that is 1 after a win.
    EXPECT_EQ(save->HighestRank(), 6);
    EXPECT_EQ(BackendLosses(), 1) << "the loss reported to the backend";

    // NPCs that fall after the end still take the upper places; the end stays the one end.
    Eliminate(*npcs[3]);
    // Five NPCs were left when the match ended, so the next of them to fall gets place 5, although
    // the player is already out.
    EXPECT_EQ(Place(*npcs[3]), 5);
    EXPECT_EQ(save->PlayCount(), 1);
    TestReviveDialog::receiver(true);
    EXPECT_EQ(save->ReviveCount(), 0) << "a second answer to the offer is ignored";
}

TEST_F(MatchTest, AnAcceptedReviveBringsThePlayerBackOnceAndTheNextFallLosesAtOnce) {
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    Eliminate(*npcs[0]);
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    ASSERT_EQ(TestReviveDialog::opened, 1);
    TestReviveDialog::receiver(true);
    EXPECT_TRUE(manager->IsContinued());
    EXPECT_EQ(save->ReviveCount(), 1);
    // Zero means that the character has no entry on the board.
    EXPECT_EQ(Place(*player), 0) << "the player's entry left the board";
    // The entry left is that of the NPC eliminated first; a revive must not touch it.
    EXPECT_EQ(manager->LeaderBoard().size(), 1u);
    EXPECT_TRUE(InMatch(*player));
    EXPECT_FALSE(player->IsStatus(CharacterStatus::Dead));
    EXPECT_TRUE(player->IsStatus(CharacterStatus::Revive)) << "3 s of protection";
    EXPECT_TRUE(player->Enabled());
    EXPECT_GT(player->transform().Position().y, -0.5f) << "back on a spawn point";

    // Just 1 s of the protection has passed when the player falls again, so being protected does
    // not keep the water from counting.
    world.StepSeconds(1.0f);
    // Counted instead of assumed, since NPCs may fall by themselves during that second. The player
    // is among those counted, so the number is also the place of the next fall: with eight still
    // in, place 8. More than two must be left, or the match would be down to its final pair.
    const int stillIn = static_cast<int>(Characters().size());
    ASSERT_GT(stillIn, 2);
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    EXPECT_EQ(TestReviveDialog::opened, 1) << "no second offer";
    EXPECT_TRUE(manager->IsEnded()) << "a loss at once, with NPCs left";
    EXPECT_EQ(Place(*player), stillIn);
    EXPECT_EQ(save->WinCount(), 0);
}

TEST_F(MatchTest, ThePlayerFallingSecondToLastIsPlacedSecondAtOnceAndAReviveReopensTheFinal) {
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    // Stops one short of the end, so seven NPCs take places 9 to 3 and the last stays in. Adding
    // to i instead of subtracting from the size keeps the unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i + 1 < npcs.size(); ++i) Eliminate(*npcs[i]);
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    EXPECT_EQ(Place(*player), 2);
    EXPECT_EQ(Place(*npcs.back()), 1) << "the last NPC is placed first at once";
    EXPECT_EQ(ranks.back().first, 1);
    // Every place is filled by now, yet the match stays open until the offer is answered.
    EXPECT_FALSE(manager->IsEnded());
    ASSERT_EQ(TestReviveDialog::opened, 1);
    TestReviveDialog::receiver(true);
    // Nine entries less the player's and the last NPC's. First place has to be withdrawn too, or
    // the final would start with its winner already on the board.
    EXPECT_EQ(manager->LeaderBoard().size(), 7u) << "both entries removed";
    EXPECT_EQ(Characters().size(), 2u);
    EXPECT_FALSE(manager->IsEnded());
    // The final: the NPC falls, the player wins.
    world.StepSeconds(0.5f);
    Eliminate(*npcs.back());
    EXPECT_TRUE(manager->IsEnded());
    EXPECT_EQ(Place(*player), 1);
    EXPECT_EQ(save->WinCount(), 1);
}

TEST_F(MatchTest, TheMatchEndingWhileTheOfferIsOpenUnloadsThePlayerAndIgnoresALateAnswer) {
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    // Six NPCs go out here, so the player falls with two still standing and the match can be
    // decided without an answer to the offer.
    for (std::size_t i = 0; i + 2 < npcs.size(); ++i) Eliminate(*npcs[i]);
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));
    world.StepFrames(2);
    ASSERT_EQ(TestReviveDialog::opened, 1);
    ASSERT_TRUE(manager->IsReviveOfferOpen());
    // The two NPCs left fall while the player watches the offer: the last one standing wins.
    Eliminate(*npcs[npcs.size() - 2]);
    // One fall is enough: of the two NPCs left one goes out, and the player, waiting on the offer,
    // does not count as still in.
    EXPECT_TRUE(manager->IsEnded());
    EXPECT_FALSE(manager->IsReviveOfferOpen());
    EXPECT_GE(TestReviveDialog::hidden, 1) << "the open offer is hidden";
    EXPECT_FALSE(player->IsStatus(CharacterStatus::Ready)) << "the waiting player is unloaded at the end";
    // Remembered so that the late answer can be shown to leave the board as it was.
    const std::size_t board = manager->LeaderBoard().size();
    TestReviveDialog::receiver(true);  // the advert finished after the end
    EXPECT_EQ(save->ReviveCount(), 0);
    EXPECT_FALSE(InMatch(*player));
    EXPECT_EQ(manager->LeaderBoard().size(), board);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "after the match ended"));
}

// Runs a match in a world whose revive dialog cannot be opened.
class MatchWithoutReviveScreenTest : public MatchTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which prepares the world according to it.
        reviveScreen = false;
        MatchTest::SetUp();
    }
};

TEST_F(MatchWithoutReviveScreenTest, AnOfferThatCannotOpenCountsAsDeclined) {
    world.ExpectError("Failed load ReviveDialog addressable in device");
    StartMatch();
    Eliminate(*Npcs()[0]);
    ASSERT_TRUE(DropInWater(*manager->Player()));
    world.StepFrames(3);
    EXPECT_TRUE(manager->IsEnded()) << "the match does not wait for an answer that cannot come";
    // The NPC took place 9, so the player's fall gives 8, the same as for an offer turned down.
    EXPECT_EQ(Place(*manager->Player()), 8);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "ReviveDialog")) << "the screen manager's failed load";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "counts as declined"));
}

TEST_F(MatchTest, ASpareLifeRespawnsOnASpawnPointWithoutAPlace) {
    StartMatch();
    BaseCharacter* npc = Npcs()[0];
    // Set on the live statistics, so the NPC has exactly one spare life whatever its configuration
    // gave it.
    npc->GetStatSystem()->characterStats.bonusLife = 1;
    npc->GetStatSystem()->AddKill(2);
    // False means the fall did not put the character out: the spare life was spent instead.
    EXPECT_FALSE(DropInWater(*npc)) << "sent back";
    EXPECT_TRUE(InMatch(*npc));
    EXPECT_EQ(Place(*npc), 0);
    EXPECT_TRUE(ranks.empty());
    EXPECT_EQ(npc->GetStatSystem()->BonusLife(), 0);
    EXPECT_EQ(npc->GetStatSystem()->GetKill(), 2) << "it keeps its kills";
    EXPECT_TRUE(npc->IsStatus(CharacterStatus::Revive));
    // Either sign of standing on the arena will do: ground found by a probe raised by 0.01, or a
    // height above -0.1.
    EXPECT_TRUE(maps->CheckIfGrounded(npc->transform().Position() + qb::Vector3(0, 0.01f, 0), true) ||
                npc->transform().Position().y > -0.1f);
    Eliminate(*npc);
    // Last place is still free, because the first fall used up a life and no place.
    EXPECT_EQ(Place(*npc), 9);
}

TEST_F(MatchTest, ASpareLifeWithNowhereToRespawnIsAnEliminationSoTheMatchStillEnds) {
    world.ExpectError("MapManager: every part of 'Arena_Ring' is breaking; its spawn points are used as they are");
    StartMatch();
    BaseCharacter* npc = Npcs()[0];
    npc->GetStatSystem()->characterStats.bonusLife = 1;
    // No spawn point of any kind: neither the arena's own nor a whole part to stand on.
    BattlePlatform* arena = maps->CurrentBattlefield();
    // References may already be empty, so each is tested before its object is destroyed.
    for (const auto& spawn : arena->SpawnPoints())
        if (spawn) qb::Destroy(*spawn);
    // With the points gone, a whole arena part could still offer ground to respawn on; removing
    // the parts closes that way too.
    for (const auto& part : arena->BattlefieldParts())
        if (part) qb::Destroy(part->gameObject());
    // A step lets the destruction take effect before the NPC falls.
    world.Step();
    DropInWater(*npc);
    EXPECT_FALSE(InMatch(*npc));
    // The exact place is left open: with the ground gone the others are falling as well.
    EXPECT_GT(Place(*npc), 0) << "placed instead of being left dead";
    world.StepSeconds(2.0f);
    EXPECT_TRUE(manager->IsEnded()) << "everyone fell; the match ended";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no spawn point for the respawn"));
}

// --- Rules in isolation -------------------------------------------------------------------------------------

class EnemySkinTest : public qb::test::EngineTest {};

TEST_F(EnemySkinTest, TheMustHaveSkinRepeatsByRateAndRange) {
    // One row of the rule: the table's rate and upper range, and how many of eight entries must
    // then be the must-have skin.
    struct Case {
        int rate;
        int rangeY;
        int mustHaveCopies;
    };
    // A rate of 0 leaves the single copy at the front, and a range of 1 does the same at rate 30.
    // Rates 2 and 30 both give the full range of 3. A range of 20 is cut to the eight entries
    // asked for.
    for (const Case& c : {Case{30, 3, 3}, Case{2, 3, 3}, Case{0, 3, 1}, Case{30, 1, 1}, Case{30, 20, 8}}) {
        SkinConfig table = SkinTable({1, 2, 3, 4}, 1, c.rangeY, c.rate);
        // The number of copies must hold for different random sequences; just the other skins may
        // vary.
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            qb::Random::InitState(seed);
            std::vector<const SkinData*> skins = LevelManager::GetEnemySkin(table, 8);
            ASSERT_EQ(skins.size(), 8u);
            EXPECT_EQ(skins.front()->id, 1) << "the list starts with the must-have skin";
            EXPECT_EQ(SkinCount(skins, 1), c.mustHaveCopies) << "rate " << c.rate << ", range " << c.rangeY;
            EXPECT_EQ(std::count(skins.begin(), skins.end(), nullptr), 0);
        }
    }
}

TEST_F(EnemySkinTest, ATableWithOnlyTheMustHaveRowOrWithoutItNeitherHangsNorRunsShort) {
    // The result holds plain pointers to skin rows, so the table is kept in a local that lives as
    // long as the list is read.
    const SkinConfig onlyTable = SkinTable({1}, 1, 1, 0);
    std::vector<const SkinData*> only = LevelManager::GetEnemySkin(onlyTable, 8);
    ASSERT_EQ(only.size(), 8u);
    EXPECT_EQ(SkinCount(only, 1), 8) << "the one skin there is";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "only the must-have skin"));

    const SkinConfig lackingTable = SkinTable({2, 3}, 1, 3, 30);
    std::vector<const SkinData*> lacking = LevelManager::GetEnemySkin(lackingTable, 8);
    ASSERT_EQ(lacking.size(), 8u) << "one entry per NPC";
    EXPECT_EQ(std::count(lacking.begin(), lacking.end(), nullptr), 0) << "no empty entry for the missing row";
    // How the eight entries split between the two skins is left to the draw; together they must
    // fill the list.
    EXPECT_EQ(SkinCount(lacking, 2) + SkinCount(lacking, 3), 8);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no must-have skin 1"));

    // Asked for no skins, the list stays empty: the must-have skin is not forced in.
    EXPECT_TRUE(LevelManager::GetEnemySkin(SkinTable({1, 2}, 1, 1, 0), 0).empty());
}

TEST_F(MatchTest, HitSplashAndReviveEffectsComeFromTheirPoolsAndGoBack) {
    ObjectPool* hits = ObjectPool::GetPool(EffectTemplates::HitEffect);
    ObjectPool* splashes = ObjectPool::GetPool(EffectTemplates::WaterSplash);
    ObjectPool* revives = ObjectPool::GetPool(EffectTemplates::ReviveEffect);
    // Before the match the pools hold their starting stock, which the growth check below builds
    // on.
    EXPECT_EQ(hits->IdleCount(), 10);
    EXPECT_EQ(splashes->IdleCount(), 5);
    EXPECT_EQ(revives->IdleCount(), 3);
    StartMatch();
    world.StepSeconds(3.0f);
    // The running match may have effects of its own out, so the idle counts are measured here and
    // not taken from the starting stock.
    const int hitIdle = hits->IdleCount();
    const int splashIdle = splashes->IdleCount();
    qb::Time::SetTimeScale(0);  // the effects count real time
    for (int i = 0; i < 12; ++i) manager->PlayBallHit({0, 1, 0});
    manager->PlayWaterSplash({1, -2, 1}, 2.5f);
    manager->PlayRevive(*manager->Player());
    // Those already out plus the twelve new ones: with 8 idle, 2 + 12 makes 14 objects; with all
    // 10 idle it is 12.
    EXPECT_EQ(hits->CacheNum(), std::max(10, 10 - hitIdle + 12)) << "the pool grows when it runs dry";
    EXPECT_EQ(splashes->IdleCount(), splashIdle - 1);
    world.StepSeconds(2.0f);
    // Comparing with the grown size shows that the extra objects came back too, not just the first
    // ten.
    EXPECT_EQ(hits->IdleCount(), hits->CacheNum());
    EXPECT_EQ(splashes->IdleCount(), splashes->CacheNum());
    EXPECT_EQ(revives->IdleCount(), revives->CacheNum());
}

TEST(MatchNamesTest, TheSameRunSeedGivesTheSameNpcNames) {
    auto names = [](std::uint64_t seed) {
        // The world lives for one call of the lambda, so every list is drawn from a new world and
        // a new seed state, and nothing carries over between the calls.
        qb::test::TestWorld world(seed);
        std::vector<std::string> drawn;
        for (int i = 0; i < 8; ++i) drawn.push_back(LevelManager::I()->GetRandomName());
        return drawn;
    };
    std::vector<std::string> first = names(4242);
    EXPECT_EQ(first, names(4242));
    // Guards against names that ignore the seed, which the equality above would not notice.
    EXPECT_NE(first, names(4243));
    for (const std::string& name : first) EXPECT_NE(name.find(' '), std::string::npos) << name;
}

}  // namespace
}  // namespace quorble::test
