// The store-rating prompt: counts, days (in two time zones, across midnight), the popup and the review flow;
// and GameManager's screen identifiers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "core/Utilities.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "flow/RatingManager.h"
#include "platform/review/InAppReview.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Preferences.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ZoneScope.h"
#include "support/game/ScreenTestWorld.h"
#include "ui/CanvasManager.h"
#include "ui/IRatingPopup.h"

namespace quorble {
namespace {

// The popup as the rating manager sees it.
class TestRatingPopup : public BaseUIComp, public IRatingPopup {
    QB_COMPONENT(TestRatingPopup)
public:
    // Empty until RegisterEvents hands them over; a test calls them itself, in place of a player
    // pressing the popup's buttons.
    std::function<void()> onRate, onClose;
    qb::Task<void> Init(const UIParameters*) override { co_return; }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
    void RegisterEvents(std::function<void()> rate, std::function<void()> close) override {
        onRate = std::move(rate);
        onClose = std::move(close);
    }
};

using qb::test::ZoneScope;

// Milliseconds, like the stamps. A day is a fixed 24 hours here: 24 * 3,600,000 = 86,400,000.
constexpr std::int64_t kHour = 3600 * 1000;
constexpr std::int64_t kDay = 24 * kHour;
// 2024-03-10 00:00:00 UTC.
constexpr std::int64_t kMidnightUtc = 1710028800000;

class RatingManagerTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        qb::InAppReview::Reset();
        test::RegisterStandInScreen<TestRatingPopup>("RatingPopup");
        qb::GameObject& canvas = qb::GameObject::Create("Canvas");
        canvas.AddComponent<CanvasManager>();
        // Not OpenScreensFromTemplates(): a screen without a template loads here as nothing, as a key whose asset
        // is no screen template does, which is the popup that cannot open below.
        CanvasManager::SetTemplateSource([](std::string key) -> qb::Task<ScreenTemplateLoad> {
            co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Succeeded, ScreenTemplates::Find(key)};
        });
        now = Utilities::GetUnixTimestamp();
        RatingManager::SetNowSource([this] { return now; });
        rating = RatingManager::I();
        save = GameSave::I();
    }
    void TearDown() override {
        RatingManager::SetNowSource(nullptr);
        qb::InAppReview::Reset();
    }
    // Runs CheckRate and a few frames; whether the popup is open afterwards (closing it again).
    bool Prompted() {
        rating->CheckRate();
        world.StepFrames(2);
        BaseUIComp* open = CanvasManager::IsSpecificUIShown("RatingPopup");
        if (open) CanvasManager::Pop("RatingPopup");
        return open != nullptr;
    }
    void Played(int lifetime, int today) {
        save->SetPlayCount(lifetime);
        qb::Preferences::SetInt(RatingManager::playCountKey, today);
    }

    std::int64_t now = 0;
    RatingManager* rating = nullptr;
    GameSave* save = nullptr;
};

TEST_F(RatingManagerTest, FirstPromptAtTheFifthMatchThenAfterFiveMatchesOnALaterDay) {
    struct Step {
        int lifetime, today;
        std::int64_t advance;  // added to now before the check
        bool prompted;
        const char* what;
    };
    const Step steps[] = {
        {4, 4, 0, false, "four matches: none"},
        {5, 5, 0, true, "the fifth: prompt"},
        {5, 5, kHour, false, "again the same day: none"},
        {6, 4, kDay, false, "a later day with four today: none"},
        {7, 5, 0, true, "five today: prompt"},
        {8, 6, kDay, true, "the next day with six today: prompt"},
    };
    // From midday today, local time: an hour later is still the same day at whatever hour the test runs.
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(localtime_r(&clock, &local), nullptr);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    now = static_cast<std::int64_t>(std::mktime(&local)) * 1000;
    for (const Step& s : steps) {
        now += s.advance;
        Played(s.lifetime, s.today);
        EXPECT_EQ(Prompted(), s.prompted) << s.what;
        if (s.prompted) {
            EXPECT_EQ(qb::Preferences::GetInt(RatingManager::playCountKey), s.lifetime > 5 ? 0 : s.today) << s.what;
        }
    }
}

TEST_F(RatingManagerTest, RatedAppsAreNeverPromptedAndBadStampsAreLoggedAsZero) {
    world.ExpectError("Error: LastShowRateTime is not a number");
    Played(5, 5);
    save->SetIsRateApp(true);
    EXPECT_FALSE(Prompted());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "User has rated the app"));
    EXPECT_FALSE(world.log.Contains(qb::LogLevel::Info, "Last rate time"));

    save->SetIsRateApp(false);
    qb::Preferences::SetString("LastShowRateTime", "abc");
    EXPECT_TRUE(Prompted());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Error: LastShowRateTime is not a number"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Last rate time: 0"));

    rating->_showRatePopupAfterPlayCount = 3;
    qb::Preferences::DeleteKey("LastShowRateTime");
    Played(3, 3);
    EXPECT_TRUE(Prompted()) << "a changed first-prompt count moves the first prompt";
}

// Saved counts and stamps may sit at their limits (a damaged or edited install): held there, no overflow.
TEST_F(RatingManagerTest, CountsAndStampsAtTheirLimitsAreHeldThere) {
    qb::Preferences::SetInt(RatingManager::playCountKey, INT_MAX);
    rating->IncreasePlayCount();
    EXPECT_EQ(qb::Preferences::GetInt(RatingManager::playCountKey), INT_MAX);

    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_TRUE(RatingManager::IsLaterLocalDay(now, kMin));
    EXPECT_FALSE(RatingManager::IsLaterLocalDay(kMin, now));
    EXPECT_FALSE(RatingManager::IsLaterLocalDay(now, kMax));
    {
        ZoneScope utc("UTC0");
        EXPECT_TRUE(RatingManager::IsLaterLocalDay(0, -1)) << "the last millisecond before the epoch";
        EXPECT_FALSE(RatingManager::IsLaterLocalDay(-1, -kDay)) << "the same day before the epoch";
        EXPECT_TRUE(RatingManager::IsLaterLocalDay(-1, -kDay - 1));
    }
    qb::Preferences::SetString("LastShowRateTime", std::to_string(kMin));
    Played(5, 5);
    EXPECT_TRUE(Prompted());
    world.log.Clear();
}

TEST_F(RatingManagerTest, DaysFollowTheLocalCalendarInEveryZoneAcrossMidnight) {
    // In each zone: a prompt late in the evening, local time, and checks shortly before and after the next
    // local midnight. Stamps stay UTC milliseconds; only the calendar reading is local.
    struct Zone {
        const char* tz;
        std::int64_t offset;  // local minus UTC
    };
    // POSIX zone strings count the other way round: "JST-9" is UTC+9 and "EST5" is UTC-5. Neither
    // names a summer time, so each offset holds all year.
    const Zone zones[] = {{"JST-9", 9 * kHour}, {"EST5", -5 * kHour}};
    for (const Zone& z : zones) {
        ZoneScope scope(z.tz);
        // For JST this is 15:00 UTC on 10 March, for EST 05:00 UTC on 11 March.
        std::int64_t localMidnight = kMidnightUtc + kDay - z.offset;  // 2024-03-11 00:00 local
        std::int64_t lastPrompt = localMidnight - 2 * kHour;          // 22:00 local, the day before
        qb::Preferences::SetString("LastShowRateTime", std::to_string(lastPrompt));
        Played(5, 5);
        now = localMidnight - 30 * 60 * 1000;  // 23:30 local: the same local day
        EXPECT_FALSE(Prompted()) << z.tz << " before midnight";
        EXPECT_FALSE(RatingManager::IsLaterLocalDay(now, lastPrompt)) << z.tz;
        // A prompt early in a local day and a check later that day: one day, whatever the UTC dates say.
        EXPECT_FALSE(RatingManager::IsLaterLocalDay(localMidnight + 10 * kHour, localMidnight + 8 * kHour)) << z.tz;
        now = localMidnight + 30 * 60 * 1000;  // 00:30 local: a new day
        // Just two and a half hours after the prompt, and on the same UTC date in both zones (JST
        // 13:00 and 15:30, EST 03:00 and 05:30), so a comparison of UTC dates or of elapsed days
        // would fail here.
        EXPECT_TRUE(RatingManager::IsLaterLocalDay(now, lastPrompt)) << z.tz;
        qb::Preferences::SetString("LastShowRateTime", std::to_string(lastPrompt));
        now = Utilities::GetUnixTimestamp();  // the popup stores the real time; check against it next
        EXPECT_TRUE(Prompted()) << z.tz << " after midnight";
        EXPECT_FALSE(Prompted()) << z.tz << " once that day";

        // The start-up reset of the day's count follows the same local days.
        save->SetData(R"({"lastLoginTime": )" + std::to_string(lastPrompt) + "}");
        qb::Preferences::SetInt(RatingManager::playCountKey, 4);
        // The login checks run at 23:59 and 00:01 local time: two minutes apart, with the local
        // midnight between them deciding whether the count of 4 survives.
        now = localMidnight - 60 * 1000;
        rating->CheckLogin();
        EXPECT_EQ(qb::Preferences::GetInt(RatingManager::playCountKey), 4) << z.tz << " same local day";
        now = localMidnight + 60 * 1000;
        rating->CheckLogin();
        EXPECT_EQ(qb::Preferences::GetInt(RatingManager::playCountKey), 0) << z.tz << " new local day";
        rating->IncreasePlayCount();
        EXPECT_EQ(qb::Preferences::GetInt(RatingManager::playCountKey), 1);
    }
}

TEST_F(RatingManagerTest, APopupThatCannotOpenUsesUpNoDay) {
    ScreenTemplates::Unregister("RatingPopup");
    Played(5, 5);
    EXPECT_FALSE(Prompted());
    // No stamp is written when the popup fails to open, so the failure does not block a later
    // check on the same day.
    EXPECT_FALSE(qb::Preferences::HasKey("LastShowRateTime"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "addressable in device but is null"));
}

TEST_F(RatingManagerTest, TheRateActionRunsTheReviewFlowAndACompletedFlowCountsAsRated) {
    world.ExpectError("Error: NetworkError");
    world.ExpectError("Error: StoreUnavailable");
    Played(5, 5);
    rating->CheckRate();
    world.StepFrames(2);
    auto* popup = static_cast<TestRatingPopup*>(CanvasManager::IsSpecificUIShown("RatingPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->onRate);
    ASSERT_TRUE(popup->onClose);
    popup->onClose();
    EXPECT_EQ(qb::InAppReview::Requests(), 0) << "closing does nothing";

    qb::InAppReview::Script({qb::ReviewErrorCode::NetworkError, qb::ReviewErrorCode::NoError});
    popup->onRate();
    world.StepFrames(3);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Error: NetworkError"));
    EXPECT_FALSE(save->IsRateApp());

    qb::InAppReview::Script({qb::ReviewErrorCode::NoError, qb::ReviewErrorCode::StoreUnavailable});
    popup->onRate();
    world.StepFrames(3);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Error: StoreUnavailable"));
    EXPECT_FALSE(save->IsRateApp());

    qb::InAppReview::Script({});
    popup->onRate();
    world.StepFrames(3);
    EXPECT_TRUE(save->IsRateApp());
    EXPECT_EQ(qb::InAppReview::Launches(), 2);
}

TEST_F(RatingManagerTest, GameManagerGivesTheThemeIdentifierOrTheScreenName) {
    world.ExpectError("GameManager has no UI theme; 'NotifyDialog' opens by its own name");
    GameManager* game = GameManager::I();
    ASSERT_NE(game->uiTheme, nullptr) << "read from content when created without one";
    EXPECT_EQ(game->GetUIString(eUIID::SkinDialog), "SkinDialog");
    UITheme custom;
    custom.popups[eUIID::SkinDialog] = "Shop_v2";
    game->uiTheme = std::make_shared<const UITheme>(custom);
    EXPECT_EQ(game->GetUIString(eUIID::SkinDialog), "Shop_v2");
    EXPECT_EQ(game->GetUIString(eUIID::RatingPopup), "RatingPopup");
    game->uiTheme.reset();
    EXPECT_EQ(game->GetUIString(eUIID::NotifyDialog), "NotifyDialog");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "GameManager has no UI theme"));
}

}  // namespace
}  // namespace quorble
