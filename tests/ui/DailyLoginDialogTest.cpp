// The daily-login dialog opened from the main menu: each day's state from the login count and the claimed
// days, claims in order with the coin flight and the badge, a skin day, more login days than days shown, and
// taps that must change nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DialogTestWorld.h"
#include "core/EventDispatcher.h"
#include "platform/base/Format.h"
#include "ui/DailyLoginDialog.h"
#include "ui/NewSkinDialog.h"

namespace quorble::test {
namespace {

// Opens the daily-login dialog by its main-menu button and checks what it shows and what a tap
// changes. Each test first writes a save record with a login count and claimed days, then opens
// the dialog, which shows that record. Taps go to the day nodes, and their effects are read back
// from the save data, the menu's badge and coin counter, and the nodes' marks. The marks are
// condensed into one string with a letter per day, so a whole state can be compared at once. Claim
// tests let the claim clip run before they read that string.
constexpr std::string_view Screen = "DailyLoginDialog";

// Adds the record, a compact view of the dialog and a counter of bus events to the shared dialog
// set-up. Tests must set the record before opening the dialog.
class DailyLoginDialogTest : public DialogTest {
protected:
    // A record with `logins` login days and the days `claimed`, its badge as the start-up would set it.
    void SetRecord(int logins, const std::vector<int>& claimed) {
        // Joins the days with commas and no trailing one, as a JSON array needs: 1 and 2 become
        // "1,2", and no days leave the array empty.
        std::string days;
        for (int d : claimed) days += (days.empty() ? "" : ",") + std::to_string(d);
        // Doubled braces come out as single ones. Three logins with days 1 and 2 claimed give
        // {"dailyLoginCount": 3, "claimedDailyRewards": [1,2]}.
        save->SetData(qb::Format(R"({{"dailyLoginCount": {0}, "claimedDailyRewards": [{1}]}})", logins, days));
        // Switched on whatever the record holds, so a test that later finds it off knows that a
        // claim did it.
        save->SetNotifiOn(MainMenuPart::DailyLoginNotify);
    }

    DailyLoginDialog* Open() { return OpenFromMenu<DailyLoginDialog>(MainMenuUI::DailyLoginButtonPath, Screen); }

    // Paths count days from 1 while dailyNodes counts from 0, so day 3 is the node at index 2.
    static std::string DayPath(int day) { return PopupPath(Screen, "Panel/Days/Day" + std::to_string(day)); }

    // Each node's look as one letter: 'C' claimed, '*' current, '-' locked; '?' for a mix of marks.
    static std::string States(const DailyLoginDialog& dialog) {
        // Every mark has to agree before a letter is given. A node that counts as claimed but
        // still shows its day text, for example, becomes '?' and fails the comparison.
        std::string out;
        for (const qb::Ref<DailyLoginNode>& ref : dialog.dailyNodes) {
            const DailyLoginNode& n = *ref;
            const bool frame = n.currentDayFrame->ActiveSelf(), effect = n.currentDayEffect->ActiveSelf();
            const bool tick = n.checkIcon->ActiveSelf(), grey = n.background->Grayscale();
            const bool day = n.dayText->gameObject().ActiveSelf();
            if (n.IsClaimed() && tick && grey && !day && !frame && !effect)
                out += 'C';
            else if (!n.IsClaimed() && frame && effect && !tick && !grey && day)
                out += '*';
            else if (!n.IsClaimed() && !frame && !effect && !tick && !grey && day)
                out += '-';
            else
                out += '?';
        }
        return out;
    }

    // Counts every post on the event bus by id.
    void WatchBus() {
        // Listeners count from this call on, so it belongs after the dialog is open; posts made
        // while opening are then left out.
        for (EventID id : {EventID::CoinChanged, EventID::DiamondChanged, EventID::PlayerKill, EventID::RankChanged,
                           EventID::SetMainMenuNotify})
            EventDispatcher::I()->RegisterListener(
                id, EventCallback::Lambda(this, [this, id](qb::Component*, const EventArgs*) { ++posts[id]; }));
    }
    int Posts() const {
        int total = 0;
        for (const auto& [id, count] : posts) total += count;
        return total;
    }

    bool Badge() const { return ui.IsActive(Path("SideButtons/DailyLoginButton/Badge")); }

    // An id that was never posted has no entry and reads as 0 through the index operator.
    std::map<EventID, int> posts;
};

// At most one day is current. With 3 logins and day 1 claimed the result is "C*-----": day 3 is
// within the logins but stays locked until day 2 is taken. Once the claimed days reach the logins,
// none is current.
TEST_F(DailyLoginDialogTest, EachDaysStateFollowsTheLoginCountAndTheClaimedDays) {
    const struct {
        int logins;
        std::vector<int> claimed;
        const char* states;
    } cases[] = {
        {1, {}, "*------"},
        {3, {}, "*------"},
        {3, {1}, "C*-----"},
        {3, {1, 2}, "CC*----"},
        {3, {1, 2, 3}, "CCC----"},
        {7, {1, 2, 3, 4, 5, 6}, "CCCCCC*"},
        {12, {1, 2, 3, 4, 5, 6, 7}, "CCCCCCC"},
        {0, {}, "-------"},
        {2, {2}, "-C-----"},  // a record claimed out of order: nothing is current
    };
    const DailyLoginConfig& table = DataTableManager::I()->DailyLoginConfig();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.logins) + " logins, " + std::to_string(c.claimed.size()) + " claimed");
        // The same dialog instance can serve several cases, so the new record must be in place
        // before it is opened and read again.
        SetRecord(c.logins, c.claimed);
        DailyLoginDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->dailyNodes.size(), table.records.size());
        EXPECT_EQ(States(*dialog), c.states);
        for (std::size_t i = 0; i < dialog->dailyNodes.size(); ++i) {
            const DailyLoginNode& node = *dialog->dailyNodes[i];
            const DailyRewardData& row = table.records[i];
            EXPECT_EQ(node.Index(), static_cast<int>(i));
            EXPECT_EQ(node.dayText->GetText(), "Day " + std::to_string(i + 1));
            EXPECT_EQ(node.coinObject->ActiveSelf(), row.rewardType == eRewardType::Coin) << i;
            EXPECT_EQ(node.skinObject->ActiveSelf(), row.rewardType == eRewardType::Skin) << i;
            // Only coin rows have an amount to compare; for a skin row the value is a skin's id.
            if (row.rewardType == eRewardType::Coin) {
                EXPECT_EQ(node.coinText->GetText(), row.value);
            }
        }
        // Closing brings the menu's button back within reach for the next case.
        ASSERT_TRUE(ui.Click(PopupPath(Screen, "Panel/ButtonClose")));
        ui.Step(2);
        EXPECT_EQ(CanvasManager::IsSpecificUIShown(Screen), nullptr) << "closed";
    }
}

// Claims every available day in one sitting, without reopening the dialog, so each claim has to
// make the next day current by itself.
TEST_F(DailyLoginDialogTest, ThreeDaysAreClaimedInOrderAndTheBadgeGoesOffAfterTheLast) {
    SetRecord(3, {});
    // The menu is already open, so it has to be refreshed before its badge follows the new record.
    menu->ReloadMainUI();
    ASSERT_TRUE(Badge());
    DailyLoginDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    int coins = save->Coin();
    const DailyLoginConfig& table = DataTableManager::I()->DailyLoginConfig();
    const char* after[] = {"C*-----", "CC*----", "CCC----"};
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_TRUE(ui.Click(DayPath(day))) << ui.CanClick(DayPath(day));
        // Keeps a running total from the reward table, so the test holds for any amounts the table
        // gives.
        coins += std::stoi(table.GetRecord(day)->value);
        EXPECT_EQ(save->Coin(), coins) << "the day's coins are earned at once";
        EXPECT_TRUE(menu->flyingCoin) << "and fly into the menu's counter";
        EXPECT_TRUE(dialog->dailyNodes[static_cast<std::size_t>(day - 1)]->IsClaimed());
        // The claim is recorded at once, but the node's marks are settled only after the clip, so
        // the string is read a second later.
        ui.StepSeconds(1);  // the claim clip
        EXPECT_EQ(States(*dialog), after[day - 1]);
        EXPECT_EQ(Badge(), day < 3) << "the badge stays while a login day is left to claim";
    }
    EXPECT_EQ(save->ClaimedDailyRewards(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(save->IsNotifiOn(MainMenuPart::DailyLoginNotify));
    // The balance rose with each tap, while the visible counter is checked only once the coins
    // have arrived.
    ui.StepSeconds(2);
    EXPECT_EQ(ui.TextOf(Path("TopBar/CoinHUD/CoinText")), std::to_string(coins)) << "the flights have landed";

    // Opened again, the dialog shows what the record holds.
    ASSERT_TRUE(ui.Click(PopupPath(Screen, "Panel/ButtonClose")));
    ui.Step(2);
    ASSERT_EQ(Open(), dialog) << "the instance is reused";
    EXPECT_EQ(States(*dialog), "CCC----");
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// Ten logins meet seven days. After day 7 three logins remain, but no shown day is left for them,
// so the badge must go off.
TEST_F(DailyLoginDialogTest, WithMoreLoginDaysThanDaysShownTheLastClaimSwitchesTheBadgeOff) {
    SetRecord(10, {1, 2, 3, 4, 5});
    DailyLoginDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->dailyNodes.size(), 7u);
    ASSERT_TRUE(ui.Click(DayPath(6)));
    EXPECT_TRUE(save->IsNotifiOn(MainMenuPart::DailyLoginNotify)) << "day 7 is left";
    // Lets day 6 finish its clip, so that day 7 is shown as current before it is tapped.
    ui.StepSeconds(1);
    EXPECT_EQ(States(*dialog), "CCCCCC*");
    ASSERT_TRUE(ui.Click(DayPath(7)));
    EXPECT_FALSE(save->IsNotifiOn(MainMenuPart::DailyLoginNotify)) << "the last day shown, though logins are left";
    EXPECT_FALSE(Badge());
}

TEST_F(DailyLoginDialogTest, ASkinDayOwnsAndEquipsTheSkinAndOpensTheNewSkinNotice) {
    const DailyRewardData& seventh = *DataTableManager::I()->DailyLoginConfig().GetRecord(7);
    ASSERT_EQ(seventh.rewardType, eRewardType::Skin);
    // On a skin day the reward's value is the id of a skin, written as text like the coin amounts.
    const SkinData& skin = *DataTableManager::I()->SkinConfig().GetRecord(std::stoi(seventh.value));
    SetRecord(7, {1, 2, 3, 4, 5, 6});
    DailyLoginDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Makes sure that the ownership found after the tap comes from the claim.
    ASSERT_FALSE(save->IsOwnedSkin(skin));
    const int coins = save->Coin();
    const DailyLoginNode& node = *dialog->dailyNodes[6];
    EXPECT_TRUE(node.skinObject->ActiveSelf());
    EXPECT_EQ(node.skinImage->Sprite().name, skin.prefabName) << "the template shows that skin's picture";

    ASSERT_TRUE(ui.Click(DayPath(7)));
    EXPECT_TRUE(save->IsOwnedSkin(skin));
    EXPECT_EQ(save->SkinId(), skin.id) << "equipped";
    EXPECT_EQ(save->Coin(), coins) << "no coins";
    EXPECT_FALSE(menu->flyingCoin) << "and no coin flight";
    EXPECT_FALSE(save->IsNotifiOn(MainMenuPart::DailyLoginNotify));
    // The notice is a screen of its own and needs a few frames to open.
    ui.Step(3);
    EXPECT_NE(dynamic_cast<NewSkinDialog*>(CanvasManager::IsSpecificUIShown("NewSkinDialog")), nullptr);
    EXPECT_EQ(save->ClaimedDailyRewards().back(), 7);
}

TEST_F(DailyLoginDialogTest, TapsOnClaimedLockedAndLaterDaysChangeNothing) {
    SetRecord(3, {1});
    DailyLoginDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const std::string states = States(*dialog);
    ASSERT_EQ(states, "C*-----");
    const int coins = save->Coin();
    // Writing the record may itself have marked the data as changed; clearing the mark ties any
    // later change to the taps.
    save->SetDataChanged(false);
    WatchBus();
    for (int day : {1, 3, 4, 7}) {  // claimed, a later login day, beyond the logins, the last
        ASSERT_TRUE(ui.Click(DayPath(day))) << day;
        // Calls the node directly right after the tap, so the node itself has to refuse the claim,
        // whatever the pointer input would let through.
        dialog->dailyNodes[static_cast<std::size_t>(day - 1)]->OnClick();  // and a second tap
        ui.StepSeconds(0.5f);
    }
    EXPECT_EQ(States(*dialog), states);
    EXPECT_EQ(save->Coin(), coins);
    EXPECT_EQ(save->ClaimedDailyRewards(), std::vector<int>{1});
    EXPECT_FALSE(save->DataChanged()) << "the record is untouched";
    EXPECT_EQ(Posts(), 0) << "nothing was posted on the event bus";
    EXPECT_FALSE(menu->flyingCoin);

    // The current day still claims, once: a second tap finds it claimed.
    ASSERT_TRUE(ui.Click(DayPath(2)));
    // Comes before the claim clip has had time to run, so the refusal must rest on the recorded
    // claim and not on the finished look.
    dialog->dailyNodes[1]->OnClick();
    EXPECT_EQ(save->ClaimedDailyRewards(), (std::vector<int>{1, 2}));
    // One post for two taps: the repeated tap neither pays again nor announces a change.
    EXPECT_EQ(posts[EventID::CoinChanged], 1);
}

}  // namespace
}  // namespace quorble::test
