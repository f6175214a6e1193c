// The simulated phone notification service: the schedule kept in the data folder across starts, notifications
// shown when their time comes, the permission's answer from the frame loop, and unreadable files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/assets/ContentFolder.h"
#include "platform/notifications/Notifications.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/time/WallClock.h"
#include "support/TestWorld.h"
#include "support/ZoneScope.h"

namespace qb {
namespace {

// 2024-05-01 10:00:00 UTC; 17:00 in the tests' zone.
constexpr std::int64_t kStart = 1714557600000;
constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

// Starts of the game on one phone: each a fresh engine over the same data folder, on a fixed clock and zone.
class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() { WallClock::SetFixed(kStart); }
    // The fixed clock is global, so it has to be handed back or later tests would run on it.
    ~NotificationsTest() override { WallClock::UseSystem(); }

    // Ends the previous run, if there is one, and begins another over the same folder. The folder
    // is set after the engine is built, so tests call Notifications only once Start has returned.
    test::TestWorld& Start() {
        world.reset();
        world.emplace();
        DataFolder::SetPath(phone.Path());
        return *world;
    }
    Notification At(std::int64_t unixMilliseconds, const char* title = "Come back") {
        Notification n;
        n.title = title;
        n.text = "The arena waits";
        n.fireTime = LocalDateTime::FromUnixMilliseconds(unixMilliseconds);
        return n;
    }

    // In this notation the sign is reversed: "ICT-7" is seven hours ahead of UTC, which turns
    // 10:00 UTC into 17:00.
    test::ZoneScope zone{"ICT-7"};
    // Declared before the world so that it is destroyed after it; the folder must exist for as
    // long as an engine may write there.
    test::TempFolder phone;
    // Optional so that a test can end a run and let time pass with no engine alive.
    std::optional<test::TestWorld> world;
};

TEST_F(NotificationsTest, TheScheduleAndThePermissionOutliveTheRun) {
    Start();
    EXPECT_FALSE(Notifications::HasPermission(kPermission));
    Notifications::RequestPermission(kPermission);
    EXPECT_FALSE(Notifications::HasPermission(kPermission)) << "the answer comes from the frame loop";
    // Frames have to run for the answer to arrive; 40 is an upper allowance, not the exact wait.
    world->StepFrames(40);
    EXPECT_TRUE(Notifications::HasPermission(kPermission));
    Notifications::RegisterChannel({.id = "0", .name = "Default Channel", .importance = 3});
    const int id = Notifications::SendNotification(At(kStart + 3600'000), "0");
    EXPECT_GT(id, 0);
    ASSERT_EQ(Notifications::Recorded().sends.size(), 1u);
    // The delay is measured from the fixed clock: 3,600,000 ms ahead is 3600 seconds.
    EXPECT_EQ(Notifications::Recorded().sends[0].delaySeconds, 3600);

    Start();
    EXPECT_TRUE(Notifications::HasPermission(kPermission));
    ASSERT_EQ(Notifications::Channels().size(), 1u);
    EXPECT_EQ(Notifications::Channels()[0].importance, 3);
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    // A copy, so the checks below do not depend on the pending list staying unchanged when another
    // notification is sent.
    const ScheduledNotification kept = Notifications::Pending()[0];
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.channelId, "0");
    EXPECT_EQ(kept.notification, At(kStart + 3600'000));
    EXPECT_NE(Notifications::SendNotification(At(kStart + 7200'000), "0"), id) << "a pending id is never handed out";
}

TEST_F(NotificationsTest, ANotificationIsShownWhenItsTimeComesWhileTheGameRuns) {
    Start();
    const int id = Notifications::SendNotification(At(kStart + 60'000, "Daily reward"), "1");
    // Frames pass but the wall clock stands still, so the notification stays pending. Only the
    // clock decides when it is due.
    world->StepFrames(3);
    EXPECT_EQ(Notifications::Pending().size(), 1u);
    // Moves the clock exactly to the fire time: a notification is due when the times are equal,
    // not only once the time has passed. A single step then shows it.
    WallClock::Advance(60'000);
    world->Step();
    EXPECT_TRUE(world->log.Contains(LogLevel::Info, "Notification on channel \"1\": Daily reward: The arena waits"));
    EXPECT_TRUE(Notifications::Pending().empty());
    ASSERT_EQ(Notifications::Shown().size(), 1u);
    EXPECT_EQ(Notifications::Shown()[0].id, id);

    // Updating a notification that has fired schedules it again under its id.
    Notifications::UpdateScheduledNotification(id, At(kStart + 86'400'000), "1");
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    EXPECT_EQ(Notifications::Pending()[0].id, id);
}

TEST_F(NotificationsTest, ATimeThatPassedWhileTheGameWasClosedIsShownMeanwhile) {
    Start();
    Notifications::SendNotification(At(kStart + 60'000, "Early"), "0");
    Notifications::SendNotification(At(kStart + 86'400'000, "Late"), "1");
    world.reset();
    // One hour passes with no engine running. "Early" was due after one minute and is reported at
    // the next start; "Late" is due after 24 hours and stays scheduled.
    WallClock::Advance(3600'000);
    Start();
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    EXPECT_TRUE(world->log.Contains(LogLevel::Info, "was shown while the game was not running: Early"));
    EXPECT_EQ(Notifications::Pending()[0].notification.title, "Late");
}

TEST_F(NotificationsTest, CancelsTakeNotificationsOffTheSchedule) {
    Start();
    const int a = Notifications::SendNotification(At(kStart + 60'000), "0");
    Notifications::SendNotification(At(kStart + 120'000), "1");
    Notifications::CancelNotification(a);
    EXPECT_EQ(Notifications::Pending().size(), 1u);
    Notifications::CancelAllNotifications();
    EXPECT_TRUE(Notifications::Pending().empty());
    // Single cancels are recorded by id and a cancel of everything is counted apart, so the second
    // notification's id does not appear here.
    EXPECT_EQ(Notifications::Recorded().cancels, std::vector<int>{a});
    EXPECT_EQ(Notifications::Recorded().cancelAlls, 1);
}

TEST_F(NotificationsTest, AnUnreadableScheduleIsSetAsideAndThePhoneStartsFresh) {
    const std::filesystem::path file = phone.Path() / "notifications.json";
    // The texts fail at different depths: broken JSON, an array where an object is needed, an id
    // of 0, a fire time of 1e300 that no 64-bit integer can hold, and a channel without an id. One
    // bad entry is enough to set the whole file aside.
    for (const char* text :
         {"{not json", "[]", R"({"pending": [{"id": 0, "channel": "0", "fireUnixMilliseconds": 1}]})",
          R"({"pending": [{"id": 5, "channel": "0", "fireUnixMilliseconds": 1e300}]})",
          R"({"channels": [{"name": "no id"}]})"}) {
        ASSERT_TRUE(files::WriteAllAtomic(file, text));
        Start();
        world->ExpectError("notifications.json cannot be read");
        EXPECT_TRUE(Notifications::Pending().empty()) << text;
        EXPECT_EQ(world->log.Count(LogLevel::Error, "cannot be read"), 1) << text;
        EXPECT_TRUE(files::Exists(phone.Path() / "notifications.json.unreadable")) << text;
        // Ends the run before the next text is written, so no engine is alive over the file while
        // it is replaced.
        world.reset();
    }
}

TEST_F(NotificationsTest, AFailingServiceThrowsOnEveryCall) {
    Start();
    Notifications::Script().failCalls = true;
    EXPECT_THROW(Notifications::SendNotification(At(kStart), "0"), std::runtime_error);
    EXPECT_THROW(Notifications::HasPermission(kPermission), std::runtime_error);
    // Pending still answers while the service is failing, which lets the test see that the failed
    // send scheduled nothing.
    EXPECT_TRUE(Notifications::Pending().empty());
}

TEST(NotificationsSettingsTest, BadMembersKeepTheirDefaults) {
    // "yes" is not a boolean, so permissionGranted stays false, while the valid false for
    // grantOnRequest is taken. An answerFrames of 0 becomes 1.
    auto parsed =
        Notifications::Settings::Parse(R"({"permissionGranted": "yes", "grantOnRequest": false, "answerFrames": 0})");
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed.Value().permissionGranted);
    EXPECT_FALSE(parsed.Value().grantOnRequest);
    EXPECT_EQ(parsed.Value().answerFrames, 1);
    // Bad members are tolerated one by one, but a root that is not an object fails the whole
    // parse.
    EXPECT_FALSE(Notifications::Settings::Parse("[1]"));
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST(NotificationsSettingsFileTest, AnAbsentOrCorruptFileIsOneLineAndTheDefaults) {
    // The null pointer stands for no file at all. The cast gives the list a single element type; a
    // bare nullptr beside string literals would not compile here.
    for (const char* text : {static_cast<const char*>(nullptr), "{\"permissionGranted\": tru", "\"granted\""}) {
        SCOPED_TRACE(text ? text : "absent");
        test::TempFolder content;
        if (text) {
            ASSERT_TRUE(files::WriteAllAtomic(content.Path() / Notifications::Settings::kResourceName, text));
        }
        // Set before the world is built, so the settings are looked up in this folder from the
        // start.
        ContentFolder::SetPath(content.Path());
        {
            // The inner block destroys the world before ContentFolder is reset and the temporary
            // folder is deleted.
            test::TestWorld world;
            world.ExpectError("Notifications settings:");
            EXPECT_FALSE(Notifications::HasPermission("android.permission.POST_NOTIFICATIONS"));
            EXPECT_EQ(world.log.Count(LogLevel::Error, "Notifications settings:"), 1);
            // The default is to grant on request, so true here shows that the defaults are in use
            // and nothing was half-read from the cut file.
            EXPECT_TRUE(Notifications::Script().grantOnRequest);
        }
        ContentFolder::Reset();
    }
}

}  // namespace
}  // namespace qb
