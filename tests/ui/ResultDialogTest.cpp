// The result screen: its rows from a leader board and from live RankChanged, the places' ordinals and colours,
// the experience step and when the buttons come, the coin count-up, collect versus double (also with a failing
// advert), the single-press guard and a reused screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EndScreenTestWorld.h"
#include "core/EventDispatcher.h"
#include "platform/ui/UISystem.h"
#include "ui/FlyMoneyUI.h"
#include "ui/RankHUD.h"

namespace quorble::test {
namespace {

// Drives the result screen as a player would, by clicking its buttons and stepping game time, and
// compares what it shows with what its callbacks and the save received. A typical case fills the
// match's board, opens the screen, waits for the buttons, presses one and waits for the close. Two
// things flow back out: the return-home answer, noted in homes and journal, and the second credit,
// which changes the save. The balance already holds the reward when the screen opens, so the
// counter has to start below it.
constexpr const char* kResult = "ResultDialog";
constexpr int kPlaces = 9;

// Keeps one match of nine characters and the traces the screen leaves behind. Fill the board
// before calling Open, since the rows are built from it on opening.
class ResultDialogTest : public EndScreenTest {
protected:
    // Eight NPCs and the player fill the nine places. totalPlayer has to agree with that count,
    // because places are counted back from it: the first entry on the board is place 9.
    void SetUp() override {
        EndScreenTest::SetUp();
        player = &MakePlayer("You");
        for (int i = 0; i < kPlaces - 1; ++i) npcs.push_back(&MakeCharacter("NPC " + std::to_string(i)));
        match.totalPlayer = kPlaces;
    }

    // Opens the screen as the match flow does, after it has credited `coins` on top of a balance of 1000.
    ResultDialog* Open(int expBefore, int expAfter, int coins) {
        // Earns the difference, so the balance ends at 1000 + coins whatever an earlier opening
        // left. After a round that ended on 1150, opening with 20 coins earns 1000 - 1150 + 20 =
        // -130, which gives 1020.
        save->EarnCoin(1000 - save->Coin() + coins);
        reward = coins;
        // Notes whether the screen was still open at that moment, so a case can check the order of
        // close and answer, not just that both happened.
        std::function<void(bool)> returnHome = [this](bool doubled) {
            homes.push_back(doubled);
            journal.push_back(std::string("home ") + (doubled ? "doubled" : "collected") +
                              (IsOpen(kResult) ? " while open" : " after close"));
        };
        // Plays the match flow's second credit. It reads reward when it runs, so it pays what the
        // latest Open was given.
        std::function<void()> creditAgain = [this] {
            ++credits;
            save->EarnCoin(reward);
        };
        // The screen takes these by position, counted from 0, so the experience before is
        // parameter 2 and the coin reward parameter 4.
        dialog = OpenScreen<ResultDialog>(kResult, UIParameters{returnHome, creditAgain, expBefore, expAfter, coins});
        return dialog;
    }

    // Takes a place from 1 up while the items are indexed from 0: place 9 is item 8. at() throws
    // for a place outside the list instead of reading past its end. It goes through dialog, so the
    // screen must have been opened first.
    LeaderboardItem& Row(int place) { return *dialog->RankItems().at(static_cast<std::size_t>(place - 1)).Get(); }
    std::string CoinText() const { return dialog->coinText->GetText(); }
    bool ButtonsShown() const { return dialog->buttonsContainer->ActiveSelf(); }
    // Reads the length of the entrance from the controller's own state, so the timing checks
    // follow the clip when it changes.
    float ShowLength() const {
        const qb::AnimatorController* c = dialog->animator->Controller();
        return c->States()[static_cast<std::size_t>(c->FindState(qb::Animator::StringToHash(ResultDialog::ShowState)))]
            .length;
    }
    // Steps until the buttons are there and have popped in; the game seconds it took.
    float UntilButtons() {
        const float start = qb::Time::TimeSinceStart();
        // An ASSERT cannot be used in a function that returns a value. After a timeout the helper
        // therefore goes on, and the time it returns means nothing.
        EXPECT_TRUE(StepUntil([&] { return ButtonsShown(); }, 15)) << "the buttons never came";
        // Taken before the pop-in is stepped through, so the result leaves out ButtonShowDuration.
        const float took = qb::Time::TimeSinceStart() - start;
        world.StepSeconds(ResultDialog::ButtonShowDuration + 0.05f);
        return took;
    }
    // Listeners run inside PostEvent: the cases read the row right after this call, with no frame
    // between. args lives on this stack frame, so the pointer is good only until the post returns.
    static void PostRank(int place, BaseCharacter& ranker) {
        EventArgs args{place, qb::Ref<BaseCharacter>(&ranker)};
        qb::Ref<qb::Component> sender = EventDispatcher::I();
        EventDispatcher::I()->PostEvent(EventID::RankChanged, sender, &args);
    }
    // Clicks and follows the coin counter until the screen has closed: every figure it showed, in order.
    std::vector<int> ClickAndWatchCounter(const std::string& button) {
        // Starts with the figure before the press, so front() is the balance the count-up sets out
        // from.
        std::vector<int> shown{std::stoi(CoinText())};
        EXPECT_TRUE(ui.Click(button)) << ui.CanClick(button);
        // The 600 frames end the loop if the screen never closes. A figure is added only when it
        // differs from the last one, so 1000, 1000, 1010 gives two entries and the size counts
        // real steps.
        for (int i = 0; i < 600 && IsOpen(kResult); ++i) {
            const int now = std::stoi(CoinText());
            if (now != shown.back()) shown.push_back(now);
            world.Step();
        }
        // Lets an answer that comes after the close arrive before the caller looks at homes.
        world.StepFrames(2);
        return shown;
    }

    // The expected rewards and icon come from the configuration table, so new figures there do not
    // break the row checks.
    const RankData& Bronze() const { return *DataTableManager::I()->RankConfig().GetRankByType(eRank::Bronze); }

    PlayerControl* player = nullptr;
    std::vector<BaseCharacter*> npcs;
    // A reference into the match: assigning to board in a case changes the list the screen reads.
    std::vector<qb::Ref<BaseCharacter>>& board = match.leaderBoard;  // last place first
    ResultDialog* dialog = nullptr;
    // One entry per return home, true for a doubled reward. Empty means the screen has not
    // reported yet.
    std::vector<bool> homes;
    int credits = 0;
    int reward = 0;
};

// Index and place run in opposite directions, place = 9 - index. The player at index 3 therefore
// comes out at place 6, and row 6 must name board[9 - 6].
TEST_F(ResultDialogTest, RowsShowTheBoardLastPlaceFirstWithOrdinalsColoursAndExperience) {
    board = {npcs[0], npcs[1], npcs[2], player, npcs[3], npcs[4], npcs[5], npcs[6], npcs[7]};
    ASSERT_NE(Open(0, 13, 50), nullptr);
    ASSERT_EQ(dialog->RankItems().size(), static_cast<std::size_t>(kPlaces));

    const qb::Color yellow{1, 0.92156863f, 0.015686275f, 1}, cyan{0, 1, 1, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        int place;
        const char* text;
        qb::Color color;
    };
    const Case cases[] = {{1, "1st", yellow}, {2, "2nd", cyan},  {3, "3rd", red},
                          {4, "4th", white},  {5, "5th", white}, {6, "6th", white},
                          {7, "7th", white},  {8, "8th", white}, {9, "9th", white}};
    qb::Transform& container = dialog->leaderboardContainer->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        LeaderboardItem& row = Row(c.place);
        EXPECT_EQ(row.rankText->GetText(), c.text);
        EXPECT_EQ(row.rankText->GetColor(), c.color);
        EXPECT_EQ(row.nameText->GetText(), board[static_cast<std::size_t>(kPlaces - c.place)]->Name());
        EXPECT_EQ(row.expText->GetText(), std::to_string(Bronze().scoreRewards[static_cast<std::size_t>(c.place - 1)]));
        EXPECT_TRUE(row.rankIcon->gameObject().ActiveSelf());
        EXPECT_EQ(row.rankIcon->Sprite().name, Bronze().iconName);
        EXPECT_EQ(row.highlightPlayerObject->ActiveSelf(), c.place == 6) << "only the player's row is highlighted";
        // Compares addresses, so the order of the children in the container is checked as well as
        // the order in RankItems.
        EXPECT_EQ(&container.GetChild(static_cast<std::size_t>(c.place - 1)).gameObject(), &row.gameObject())
            << "rows stand in place order";
    }
    EXPECT_EQ(dialog->playerRankText->GetText(), "Rank 6");
    EXPECT_EQ(dialog->PlayerRankItem(), &Row(6));
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// With three of nine out, the board fills places 9, 8 and 7 from its start, and places 1 to 6 stay
// open until their events come.
TEST_F(ResultDialogTest, AnEarlyEndShowsTheBottomPlacesAndLiveRankChangedFillsTheRest) {
    board = {npcs[0], npcs[1], player};  // the player out third, six NPCs still playing
    ASSERT_NE(Open(0, 10, 40), nullptr);
    EXPECT_EQ(dialog->playerRankText->GetText(), "Rank 7");
    for (int place = 1; place <= 6; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(Row(place).nameText->GetText(), "");
        EXPECT_EQ(Row(place).expText->GetText(), "");
        EXPECT_FALSE(Row(place).rankIcon->gameObject().ActiveSelf());
        EXPECT_EQ(Row(place).rankText->GetText(), LeaderboardItem::PlaceText(place)) << "an empty row keeps its place";
    }
    EXPECT_EQ(Row(9).nameText->GetText(), "NPC 0");

    PostRank(6, *npcs[2]);
    EXPECT_EQ(Row(6).nameText->GetText(), "NPC 2");
    EXPECT_EQ(Row(6).expText->GetText(), std::to_string(Bronze().scoreRewards[5]));
    EXPECT_FALSE(Row(6).highlightPlayerObject->ActiveSelf());
    // Place 1 arrives while 2 to 5 are still open: the place in the event picks the row, not the
    // order of arrival.
    PostRank(1, *npcs[7]);
    EXPECT_EQ(Row(1).nameText->GetText(), "NPC 7");

    CanvasManager::Pop(kResult);
    PostRank(2, *npcs[6]);
    EXPECT_EQ(Row(2).nameText->GetText(), "") << "a closed screen no longer listens";
}

// Experience 40 to 40 keeps the experience flight out of the timing. The save holds 1150 on
// opening, so the counter starts at 1150 - 150 = 1000, and doubling offers 2 * 150 = 300.
TEST_F(ResultDialogTest, CollectCountsTheCoinsUpIntoTheCounterThenClosesAndReportsCollected) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ASSERT_NE(Open(40, 40, 150), nullptr);
    EXPECT_EQ(CoinText(), "1000") << "the balance before the reward";
    EXPECT_EQ(dialog->freeCoinText->GetText(), "150");
    EXPECT_EQ(dialog->doubleCoinText->GetText(), "300");
    EXPECT_TRUE(dialog->doubleCoinButton->ActiveSelf());
    EXPECT_FALSE(ButtonsShown()) << "hidden until the experience step ends";
    const float took = UntilButtons();
    EXPECT_NEAR(took, ShowLength() + ResultDialog::ExpDelay, 0.05f) << "no experience change: at once after the wait";

    const float clicked = qb::Time::TimeSinceStart();
    const std::vector<int> shown = ClickAndWatchCounter("FreeCoinButton");
    const float closedAfter = qb::Time::TimeSinceStart() - clicked;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the counter only counts up";
    EXPECT_GE(shown.size(), 5u) << "it counts up in steps";
    EXPECT_EQ(shown.back(), 1150);
    EXPECT_EQ(CoinText(), "1150");
    // The measured time includes the helper's two frames after the close; the tolerance leaves
    // room for them.
    EXPECT_NEAR(closedAfter, ResultDialog::CloseDelay, 0.1f);
    EXPECT_EQ(homes, std::vector<bool>{false});
    EXPECT_EQ(journal, std::vector<std::string>{"home collected after close"});
    // The 150 coins were credited before the opening, so a credit here would pay them twice.
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(save->Coin(), 1150);
    EXPECT_EQ(ads.shows, 0);
}

// The second credit takes the save from 1150 to 1300. The counter must still set out from 1000, so
// that both parts of 150 are seen to arrive.
TEST_F(ResultDialogTest, DoubleByARewardedAdvertCreditsOnceMoreCountsBothAndReportsDoubled) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ads.answerAtOnce = true;
    ASSERT_NE(Open(40, 40, 150), nullptr);
    UntilButtons();
    const std::vector<int> shown = ClickAndWatchCounter("DoubleCoinButton");
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(save->Coin(), 1300);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.front(), 1000);
    EXPECT_EQ(shown.back(), 1300) << "the last figure holds both credits";
    EXPECT_EQ(homes, std::vector<bool>{true});
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Get Normal ads for Double Reward successfully"));
}

// Fails in two ways on one opening: first no advert at all, then one that ends without a reward.
// Both have to clear the guard, or the collect press at the end would be ignored.
TEST_F(ResultDialogTest, AFailedAdvertLeavesTheScreenAsItWasAndCollectingStillWorks) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ASSERT_NE(Open(40, 40, 150), nullptr);
    UntilButtons();

    ads.available = false;  // what the services facade says while no advert network is installed
    ASSERT_TRUE(ui.Click("DoubleCoinButton"));
    world.StepFrames(3);
    EXPECT_TRUE(IsOpen("NotifyDialog"));
    EXPECT_FALSE(dialog->Decided()) << "the guard is cleared again";
    CanvasManager::Pop("NotifyDialog");

    ads.available = true;  // an advert shown whose reward the backend did not confirm
    ASSERT_TRUE(ui.Click("DoubleCoinButton"));
    ASSERT_TRUE(ads.Waiting());
    // Called directly instead of clicked, so it reaches the handler whatever lies over the button.
    dialog->OnClickButtonClose();  // a press on the other button while the advert runs
    world.StepFrames(3);
    EXPECT_TRUE(homes.empty());
    ads.Answer(false);
    world.StepFrames(3);
    EXPECT_FALSE(dialog->Decided());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Get Normal ads for Double Reward failed"));

    EXPECT_EQ(credits, 0) << "nothing is credited";
    EXPECT_EQ(save->Coin(), 1150);
    EXPECT_EQ(CoinText(), "1000");
    EXPECT_TRUE(IsOpen(kResult));
    const std::vector<int> shown = ClickAndWatchCounter("FreeCoinButton");
    EXPECT_EQ(shown.back(), 1150);
    EXPECT_EQ(homes, std::vector<bool>{false});
    EXPECT_EQ(credits, 0);
}

// The later clicks do land, as Click returns true; the decided state is what robs them of effect.
// Without it the screen could report home twice or start an advert while it closes.
TEST_F(ResultDialogTest, ASecondPressOnEitherButtonDoesNothing) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ASSERT_NE(Open(40, 40, 150), nullptr);
    UntilButtons();
    ASSERT_TRUE(ui.Click("FreeCoinButton"));
    EXPECT_TRUE(dialog->Decided());
    ASSERT_TRUE(ui.Click("FreeCoinButton"));
    ASSERT_TRUE(ui.Click("DoubleCoinButton"));
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(kResult); }, 4));
    world.StepFrames(2);
    EXPECT_EQ(homes, std::vector<bool>{false});
    EXPECT_EQ(ads.shows, 0);
    EXPECT_EQ(save->Coin(), 1150);
}

// There is nothing to double and no coin to fly, so the close comes within three frames instead of
// after CloseDelay.
TEST_F(ResultDialogTest, AZeroRewardHidesTheDoubleButtonAndCollectClosesAtOnce) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ASSERT_NE(Open(40, 40, 0), nullptr);
    EXPECT_FALSE(dialog->doubleCoinButton->ActiveSelf());
    EXPECT_EQ(dialog->freeCoinText->GetText(), "0");
    UntilButtons();
    ASSERT_TRUE(ui.Click("FreeCoinButton"));
    world.StepFrames(3);
    EXPECT_FALSE(IsOpen(kResult)) << "no coin flight and no wait";
    EXPECT_EQ(homes, std::vector<bool>{false});
    EXPECT_FALSE(dialog->flyCoinUI->gameObject().ActiveSelf());
}

TEST_F(ResultDialogTest, TheExperienceStepDecidesWhenTheButtonsCome) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    struct Case {
        const char* what;
        int before, after;
        const char* label;         // the bar's label at the end (Bronze I 0..100, Bronze II 100..250)
        float minDelay, maxDelay;  // seconds after the entrance and the 1.2 s wait
    };
    // Labels count within the current step of the rank: 120 lies 20 into Bronze II, which spans
    // 250 - 100 = 150, hence 20/150, and a loss to 110 gives 10/150. A loss holds the buttons back
    // for ButtonsDelay, and a gain takes longer still because its icons fly first.
    const Case cases[] = {
        {"no change", 120, 120, "20/150", 0.0f, 0.05f},
        {"a loss", 130, 110, "10/150", ResultDialog::ButtonsDelay - 0.02f, ResultDialog::ButtonsDelay + 0.05f},
        {"a gain", 20, 60, "60/100", ResultDialog::ButtonsDelay + 0.5f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round ends on the first entry in homes. A leftover one would end that wait at once,
        // and the next round would open before this screen had closed.
        homes.clear();
        ASSERT_NE(Open(c.before, c.after, 10), nullptr);
        // Takes out the entrance and the fixed wait, which leaves what the experience step itself
        // adds.
        const float took = UntilButtons() - ShowLength() - ResultDialog::ExpDelay;
        EXPECT_GE(took, c.minDelay);
        EXPECT_LE(took, c.maxDelay);
        world.StepSeconds(3);
        EXPECT_EQ(dialog->rankHUD->Label(), c.label);
        EXPECT_FALSE(dialog->flyExpUI->gameObject().ActiveSelf()) << "the experience flight is put away";
        ASSERT_TRUE(ui.Click("FreeCoinButton"));
        ASSERT_TRUE(StepUntil([&] { return !homes.empty(); }, 4));
    }
}

// The player at index 4 stands at place 9 - 4 = 5, and the gain from 20 to 60 starts the flight.
TEST_F(ResultDialogTest, TheExperienceFlightLeavesFromThePlayersRow) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], player, npcs[4], npcs[5], npcs[6], npcs[7]};
    ASSERT_NE(Open(20, 60, 10), nullptr);
    ASSERT_TRUE(StepUntil([&] { return dialog->flyExpUI->gameObject().ActiveSelf(); }, 3));
    // Brings the layout up to date before positions are compared; otherwise the row could still
    // report an older one.
    qb::UISystem::UpdateLayout();
    const qb::Vector2 from = qb::Vector2(Row(5).ExpIconPosition());
    const qb::Vector2 at = dialog->flyExpUI->GetComponent<qb::RectTransform>()->ScreenCenter();
    EXPECT_NEAR(at.x, from.x, 1.0f);
    EXPECT_NEAR(at.y, from.y, 1.0f);
    EXPECT_EQ(dialog->rankHUD->Label(), "20/100") << "the bar waits for the first icon";
    ASSERT_TRUE(StepUntil([&] { return ButtonsShown(); }, 6));
    EXPECT_FALSE(dialog->flyExpUI->gameObject().ActiveSelf());
}

// The player moves from place 1 (index 8) to place 9 (index 0), so a name or highlight left over
// from the first match would show in row 1.
TEST_F(ResultDialogTest, AReusedScreenRebuildsItsRowsAndForgetsTheLastMatch) {
    board = {npcs[0], npcs[1], npcs[2], npcs[3], npcs[4], npcs[5], npcs[6], npcs[7], player};
    ASSERT_NE(Open(40, 40, 150), nullptr);
    UntilButtons();
    ASSERT_TRUE(ui.Click("FreeCoinButton"));
    ASSERT_TRUE(StepUntil([&] { return !homes.empty(); }, 4));
    ResultDialog* first = dialog;

    board = {player};  // the next match: out first
    ASSERT_NE(Open(40, 45, 20), nullptr);
    EXPECT_EQ(dialog, first);
    EXPECT_FALSE(dialog->Decided());
    EXPECT_FALSE(ButtonsShown());
    world.Step();  // the old rows are swept at the end of a frame
    EXPECT_EQ(dialog->leaderboardContainer->transform().ChildCount(), static_cast<std::size_t>(kPlaces));
    EXPECT_EQ(dialog->playerRankText->GetText(), "Rank 9");
    EXPECT_EQ(Row(9).nameText->GetText(), "You");
    EXPECT_TRUE(Row(9).highlightPlayerObject->ActiveSelf());
    EXPECT_EQ(Row(1).nameText->GetText(), "");
    EXPECT_FALSE(Row(1).highlightPlayerObject->ActiveSelf());
    // Open brought the balance from 1150 to 1020, and 1020 - 20 is 1000 again.
    EXPECT_EQ(CoinText(), "1000");
    EXPECT_EQ(dialog->freeCoinText->GetText(), "20");
}

// The string puts a wrong type where the first callback belongs and leaves positions 1 to 4 empty.
// Experience then runs from 0 to 0 and the reward is 0, so the buttons come without a flight and
// the close needs no wait.
TEST_F(ResultDialogTest, MissingFiguresCountAsZeroAndAScreenWithoutCallbacksStillCloses) {
    board = {player};
    dialog = OpenScreen<ResultDialog>(kResult, UIParameters{std::string("not a callback")});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "parameter 2 (experience before) is not an int; 0 is used"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "parameter 4 (coin reward) is not an int; 0 is used"));
    EXPECT_EQ(dialog->FreeCoin(), 0);
    UntilButtons();
    ASSERT_TRUE(ui.Click("FreeCoinButton"));
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(kResult); }, 1));
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace quorble::test
