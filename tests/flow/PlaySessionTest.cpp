// The play session the headless runner plays through, on the test world's clock: the game started up to its
// main menu, a popup over the menu closed as a player closes it, a whole match played from the menu's play
// button on the autopilot and reported as the result screen showed it, and back home; nothing before the
// start-up.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PlaySessionTestWorld.h"
#include "core/ObjectPool.h"
#include "data/GameSave.h"
#include "flow/LevelManager.h"
#include "flow/PlaySession.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ui/MainMenuUI.h"

namespace quorble::test {
namespace {

class PlaySessionTest : public PlaySessionTestBase {};

TEST_F(PlaySessionTest, APopupOverTheMenuIsClosedAndAMatchFromTheMenuIsReportedAsTheResultScreenShowedIt) {
    const StartupReport startup = StartUp();
    ASSERT_TRUE(startup.ok) << startup.failure;
    EXPECT_GT(startup.frames, 0);
    ASSERT_TRUE(MainMenuUI::I && MainMenuUI::I->gameObject().ActiveInHierarchy());
    qb::Task<qb::Ref<BaseUIComp>> popup = CanvasManager::Push("RatingPopup");
    ASSERT_TRUE(world.RunToEnd(popup)) << "a popup over the menu";
    world.StepSeconds(0.5f);

    GameSave* save = GameSave::I();
    const int coinsBefore = save->Coin();
    const MatchReport report = session.PlayMatch(1);
    ASSERT_TRUE(report.ok) << report.failure;
    EXPECT_EQ(report.index, 1);
    ASSERT_FALSE(report.closedPopups.empty());
    EXPECT_EQ(report.closedPopups.front(), "RatingPopup") << "closed before the play button was tapped";
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("RatingPopup"), nullptr);

    // The board as the result screen showed it: places from the last up without a gap, the player once.
    const int total = LevelManager::NPC_COUNT + 1;
    ASSERT_FALSE(report.board.empty());
    EXPECT_EQ(report.board.back().place, total);
    int players = 0;
    for (std::size_t i = 0; i < report.board.size(); ++i) {
        const BoardEntry& entry = report.board[i];
        EXPECT_EQ(entry.place, report.board.front().place + static_cast<int>(i)) << entry.name;
        EXPECT_FALSE(entry.name.empty()) << "place " << entry.place;
        EXPECT_GE(entry.kills, 0);
        players += entry.player;
    }
    EXPECT_EQ(players, 1) << "the player's result ended the match";
    EXPECT_EQ(static_cast<int>(report.board.size()) + report.stillIn, total);
    if (report.board.front().place == 1)
        EXPECT_EQ(report.winner, report.board.front().name);
    else
        EXPECT_TRUE(report.winner.empty()) << report.winner;
    EXPECT_GT(report.gameSeconds, 0.0f);

    // Collected without the advert: the match's reward once, and back on the menu.
    EXPECT_EQ(report.coins, save->Coin() - coinsBefore);
    EXPECT_EQ(report.coins, LevelManager::I()->LastCoinReward());
    EXPECT_GT(report.exp, 0);
    EXPECT_TRUE(report.adverts.empty()) << "no advert watched";
    EXPECT_EQ(save->PlayCount(), 1);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("ResultDialog"), nullptr);
    ASSERT_TRUE(MainMenuUI::I);
    EXPECT_TRUE(MainMenuUI::I->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(MainMenuUI::I->IsPlayStarted());
}

// What a match leaves live on the main menu: components on active objects, colliders and bodies in the physics
// world, the scheduler's waiting routines. Pools keep their copies, inactive; a pool itself is made the first
// time its kind is needed (a skill's effect), so pools are not counted.
struct LiveState {
    std::size_t components = 0, colliders = 0, bodies = 0, waitingRoutines = 0;
    bool operator==(const LiveState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveState& s) {
    return out << "components " << s.components << ", colliders " << s.colliders << ", bodies " << s.bodies
               << ", waiting routines " << s.waitingRoutines;
}

TEST_F(PlaySessionTest, EveryMatchLeavesTheMenuAsTheFirstLeftIt) {
    ASSERT_TRUE(StartUp().ok);
    auto live = [&] {
        const qb::Scene& scene = world.engine.scene();
        return LiveState{scene.FindObjectsOfType<qb::Component>().size() - scene.FindObjectsOfType<ObjectPool>().size(),
                         scene.FindObjectsOfType<qb::Collider>().size(),
                         scene.FindObjectsOfType<qb::Rigidbody>().size(), world.engine.tasks().WaitingCount()};
    };
    std::vector<LiveState> after;
    for (int i = 1; i <= 3; ++i) {
        const MatchReport report = session.PlayMatch(i);
        ASSERT_TRUE(report.ok) << "match " << i << ": " << report.failure;
        world.StepSeconds(2.0f);
        after.push_back(live());
    }
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], after.front()) << "after match " << i + 1;
}

TEST_F(PlaySessionTest, BeforeTheStartUpNoStepOfAMatchRuns) {
    const double before = world.clock.Now();
    MatchReport report;
    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"PlayMatch", [&] { return (report = session.PlayMatch(1)).ok; }},
        {"EnterMatch", [&] { return session.EnterMatch(report); }},
        {"PlayToEnd", [&] { return session.PlayToEnd(report); }},
        {"LeaveMatch", [&] { return session.LeaveMatch(report); }},
    };
    for (const auto& [name, step] : steps) {
        report = MatchReport{};
        EXPECT_FALSE(step()) << name;
        EXPECT_EQ(report.failure, "the game has not started up") << name;
    }
    EXPECT_EQ(world.clock.Now(), before) << "no frame ran";
}

TEST_F(PlaySessionTest, AStartUpEndsAtOnceWhenTheGameGoes) {
    OpenScreensFromTemplates();
    int frames = 0;
    auto step = [&] {
        world.Step();
        ++frames;
    };
    PlaySession closing{
        {.driver = {.frame = step, .now = [this] { return world.clock.Now(); }, .gone = [&] { return frames >= 2; }},
         .bootstrap = {.splashScreen = false}}};
    const StartupReport report = closing.StartUp();
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.failure, "the game was closed before the start-up reached the main menu");
    EXPECT_EQ(report.frames, 2) << "no frame after the game went";
}

TEST_F(PlaySessionTest, OnceTheGameHasGoneTheWayIntoAMatchEndsAtOnce) {
    ASSERT_TRUE(StartUp().ok);
    gone = true;
    const double before = world.clock.Now();
    MatchReport report;
    EXPECT_FALSE(session.EnterMatch(report));
    EXPECT_EQ(report.failure, "the main menu's play button could not be pressed");
    EXPECT_EQ(world.clock.Now(), before) << "no frame ran";
}

}  // namespace
}  // namespace quorble::test
