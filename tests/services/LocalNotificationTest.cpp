// The local notifications' start-up and scheduler over the simulated phone, on a fixed calendar clock and zone:
// first start, restarts before and after the fire time, the template's order, the saved list's texts and its
// stored form, the fire time's round-trip text in several zones, and the self-check's five-second notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTest.h"
#include "platform/assets/ContentFolder.h"
#include "platform/notifications/Notifications.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Files.h"
#include "platform/time/WallClock.h"
#include "services/DataSave.h"
#include "services/KorvexSupport.h"
#include "services/LocalNotificationManager.h"
#include "services/NotificationInit.h"
#include "support/ZoneScope.h"

namespace korvex::test {
namespace {

using qb::LogLevel;
using qb::Notifications;

// 2024-05-01 03:00 UTC: 10:00 in the tests' zone (UTC+7).
constexpr std::int64_t kMay1At10 = 1714532400000;
// Clock steps are in milliseconds, so this is one hour.
constexpr std::int64_t kHour = 3600'000;

// One template entry. The order of the fields matters to the braced lists in the tests: {1, 20, 0,
// 0} is one day ahead at 20:00:00, with the default title.
struct Entry {
    int delayDay, hour, minute, second;
    const char* title = "Come back";
};

class LocalNotificationTest : public ServicesTest {
protected:
    LocalNotificationTest() {
        // The clock is fixed before any start of the game, since fire times are worked out from
        // the current date and would otherwise change with the day of the run.
        qb::WallClock::SetFixed(kMay1At10);
        qb::ContentFolder::SetPath(content.Path());
        // The phone: permission not yet granted, a request granted on the next frame.
        EXPECT_TRUE(
            qb::files::WriteAllAtomic(content.Path() / Notifications::Settings::kResourceName,
                                      R"({"permissionGranted": false, "grantOnRequest": true, "answerFrames": 1})"));
        // The manager is reached through a static accessor and can outlive a test, so it is reset
        // both here and in the destructor.
        KorvexSupport::localNotificationManager().Reset();
    }
    ~LocalNotificationTest() override {
        qb::WallClock::UseSystem();
        qb::ContentFolder::Reset();
        KorvexSupport::localNotificationManager().Reset();
    }

    // Writes the template file that the next start reads. Titles are put into the JSON text as
    // they are, so they must not contain quotes or backslashes.
    void Template(const std::vector<Entry>& entries) {
        std::string text = R"({"notificationDatas": [)";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // The comma goes before each entry but the first. One operand has to be a std::string
            // here, because two plain literals cannot be joined with +.
            text += (i ? "," : "") + std::string(R"({"title": ")") + e.title + R"(", "message": "The arena waits", )" +
                    R"("smallIcon": "icon_small", "largeIcon": "", "delayDay": )" + std::to_string(e.delayDay) +
                    R"(, "Hour": )" + std::to_string(e.hour) + R"(, "Minute": )" + std::to_string(e.minute) +
                    R"(, "Second": )" + std::to_string(e.second) + "}";
        }
        // A failed ASSERT leaves just this helper; the calling test carries on.
        ASSERT_TRUE(qb::files::WriteAllAtomic(content.Path() / "LocalNotificationInfo.json", text + "]}"));
    }

    // One start of the game: the run's saved list read afresh, the start-up object made, its routine run.
    void StartGame() {
        // The previous start-up object is destroyed and a frame is run before the next one is
        // made, so that a restart does not find the old object still in the scene.
        if (qb::GameObject* old = world.engine.scene().FindObjectByName(NotificationInit::kObjectName)) {
            qb::Destroy(*old);
            world.Step();
        }
        // Resetting the manager and DataSave imitates a new process: what was held in memory goes,
        // while the stored texts remain. The restart tests rely on this, as they find the id saved
        // by the start before. The three frames at the end leave room for the permission answer,
        // which takes one, and for the scheduling after it.
        KorvexSupport::localNotificationManager().Reset();
        DataSave::Reset();
        NotificationInit::Initialize();
        world.StepFrames(3);
    }

    // Reads the list back from the store, not from the manager. An absent or unreadable text comes
    // out as an empty vector.
    std::vector<SaveNotication> Saved() const {
        auto list = SaveNotication::ParseList(DataSave::GetString(LocalNotificationManager::kStoreKey, "[]"));
        return list ? list.Value() : std::vector<SaveNotication>{};
    }

    // Members are constructed before the constructor's body and destroyed after the destructor's,
    // so the zone and the folder are in place throughout both. The content path is thereby reset
    // before its folder goes.
    qb::test::ZoneScope zone{"ICT-7"};
    qb::test::TempFolder content;
};

TEST_F(LocalNotificationTest, TheFirstStartAsksForThePermissionAndSchedulesTomorrowEvening) {
    Template({{1, 20, 0, 0}});
    StartGame();
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Xin quyền thông báo..."));
    EXPECT_EQ(Notifications::Recorded().permissionRequests,
              std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});

    const auto& sent = Notifications::Recorded().sends;
    ASSERT_EQ(sent.size(), 1u);
    // The channel id is the entry's position in the template, written as text.
    EXPECT_EQ(sent[0].channelId, "0");
    EXPECT_EQ(sent[0].delaySeconds, 34 * 3600) << "10:00 today to 20:00 tomorrow";
    qb::Notification expected;
    expected.title = "Come back";
    expected.text = "The arena waits";
    expected.smallIcon = "icon_small";
    expected.fireTime = {2024, 5, 2, 20, 0, 0, 0};
    EXPECT_EQ(sent[0].notification, expected) << "every other property at its zero value";

    ASSERT_EQ(Notifications::Recorded().channelsRegistered.size(), 1u);
    qb::NotificationChannel channel;
    channel.id = "0";
    channel.name = "Default Channel";
    channel.description = "Used for general notifications.";
    channel.importance = 3;
    EXPECT_EQ(Notifications::Recorded().channelsRegistered[0], channel);

    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0].id, sent[0].id);
    EXPECT_EQ(Saved()[0].channel, "0");
    EXPECT_EQ(Saved()[0].fireTime, "2024-05-02T20:00:00.0000000+07:00");
    // The stored text is compared character by character, because the next start of the game has
    // to read this exact form back.
    EXPECT_EQ(DataSave::GetString(LocalNotificationManager::kStoreKey, ""),
              R"([{"id":)" + std::to_string(sent[0].id) +
                  R"(,"channel":"0","fireTime":"2024-05-02T20:00:00.0000000+07:00"}])");
}

TEST_F(LocalNotificationTest, ARestartTheSameDayMovesTheSameNotification) {
    Template({{1, 20, 0, 0}});
    StartGame();
    const int id = Notifications::Recorded().sends.at(0).id;
    // At 12:00 on the same day "one day ahead at 20:00" is still 2 May at 20:00, and the saved
    // notification has not fired. The manager therefore updates it under its old id instead of
    // sending another.
    qb::WallClock::Advance(2 * kHour);
    StartGame();
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Quyền thông báo đã được cấp.")) << "granted at the first start";
    EXPECT_EQ(Notifications::Recorded().channelsRegistered.size(), 1u) << "no second registration";
    EXPECT_EQ(Notifications::Recorded().sends.size(), 1u);
    ASSERT_EQ(Notifications::Recorded().updates.size(), 1u);
    EXPECT_EQ(Notifications::Recorded().updates[0].id, id);
    EXPECT_EQ(Notifications::Recorded().updates[0].notification.fireTime, (qb::LocalDateTime{2024, 5, 2, 20, 0, 0, 0}));
    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0].id, id);
    EXPECT_EQ(Notifications::Pending().size(), 1u);
}

TEST_F(LocalNotificationTest, AfterTheFireTimeTheOldOneIsCancelledAndAFreshOneSent) {
    Template({{1, 20, 0, 0}});
    StartGame();
    const int old = Notifications::Recorded().sends.at(0).id;
    // The notification was due 34 hours after the start, so after 40 it has fired; the next frame
    // delivers it.
    qb::WallClock::Advance(40 * kHour);  // 2024-05-03 02:00, past tomorrow's 20:00
    world.Step();
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Notification on channel \"0\": Come back: The arena waits"));
    StartGame();
    // The saved id is cancelled even though that notification has already been shown. The entry is
    // then handled as on a first start: its channel is registered again and a new id is sent.
    EXPECT_EQ(Notifications::Recorded().cancels, std::vector<int>{old});
    EXPECT_EQ(Notifications::Recorded().channelsRegistered.size(), 2u);
    ASSERT_EQ(Notifications::Recorded().sends.size(), 2u);
    const auto& fresh = Notifications::Recorded().sends[1];
    EXPECT_EQ(fresh.channelId, "0");
    // The delay counts from the new start: 3 May plus one day gives 4 May at 20:00.
    EXPECT_EQ(fresh.notification.fireTime, (qb::LocalDateTime{2024, 5, 4, 20, 0, 0, 0}));
    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0].id, fresh.id);
    EXPECT_NE(fresh.id, old);
}

TEST_F(LocalNotificationTest, TwoEntriesGetTheirChannelsInTemplateOrder) {
    // The second entry fires three days after 1 May, on 4 May at 09:30:15. Channels follow the
    // template's order, so swapping the entries would swap their channels too.
    Template({{1, 20, 0, 0, "First"}, {3, 9, 30, 15, "Second"}});
    StartGame();
    const auto& sent = Notifications::Recorded().sends;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].notification.title, "First");
    EXPECT_EQ(sent[1].notification.title, "Second");
    EXPECT_EQ(sent[1].notification.fireTime, (qb::LocalDateTime{2024, 5, 4, 9, 30, 15, 0}));
    ASSERT_EQ(Saved().size(), 2u);
    EXPECT_EQ(Saved()[0].channel, "0");
    EXPECT_EQ(Saved()[1].channel, "1");
    EXPECT_EQ(Saved()[0].id, sent[0].id);
    EXPECT_EQ(Saved()[1].id, sent[1].id);
}

TEST_F(LocalNotificationTest, AnEmptyOrAbsentStoreTextStartsAnEmptyList) {
    Template({{1, 20, 0, 0}});
    for (bool absent : {true, false}) {
        SCOPED_TRACE(absent ? "absent" : "empty");
        if (!absent) DataSave::SetString(LocalNotificationManager::kStoreKey, "");
        // The clean-up at the end of each round also counts as a cancel-all, so the check compares
        // with the count before the start, not with zero.
        const int cancelAlls = Notifications::Recorded().cancelAlls;
        StartGame();
        EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
        // An empty text means an empty list, not an unreadable one: no error is logged and pending
        // notifications are not cancelled.
        EXPECT_EQ(Notifications::Recorded().cancelAlls, cancelAlls);
        ASSERT_EQ(Saved().size(), 1u);
        Notifications::CancelAllNotifications();  // the next round starts on an empty phone
        DataSave::DeleteAll();
        world.log.Clear();
    }
}

TEST_F(LocalNotificationTest, AnUnreadableSavedListCancelsThePendingOnesAndSchedulesOnce) {
    world.ExpectError("LocalNotificationManager: the saved notification list cannot be read (not JSON); the");
    world.ExpectError("LocalNotificationManager: the saved notification list cannot be read (not a JSON array)");
    world.ExpectError("LocalNotificationManager: the saved notification list cannot be read (entry 0: \"id\" is");
    world.ExpectError("LocalNotificationManager: the saved notification list cannot be read (entry 0: \"fireTime\"");
    Template({{1, 20, 0, 0}, {2, 8, 0, 0}});
    StartGame();
    ASSERT_EQ(Notifications::Pending().size(), 2u);
    // Four ways to be unreadable, one per round: not JSON, an object instead of an array, an id
    // that is text, and a fire time that is not a date.
    for (const char* bad : {"not json", R"({"id": 1})", R"([{"id": "one", "channel": "0", "fireTime": "x"}])",
                            R"([{"id": 5, "channel": "0", "fireTime": "tomorrow"}])"}) {
        SCOPED_TRACE(bad);
        DataSave::SetString(LocalNotificationManager::kStoreKey, bad);
        const int cancelAlls = Notifications::Recorded().cancelAlls;
        world.log.Clear();
        StartGame();
        EXPECT_EQ(world.log.Count(LogLevel::Error, "the saved notification list cannot be read"), 1);
        // With the list unreadable the old ids are lost, so the pending notifications cannot be
        // updated one by one. All are cancelled and the template is sent anew: 2 cancelled and 2
        // sent leave 2, where sending alone would leave 4.
        EXPECT_EQ(Notifications::Recorded().cancelAlls, cancelAlls + 1);
        EXPECT_EQ(Notifications::Pending().size(), 2u) << "nothing scheduled twice";
        EXPECT_EQ(Saved().size(), 2u);
    }
}

TEST_F(LocalNotificationTest, TheFireTimeTextCarriesTheZonesOffsetAndTheCalendarCrossesAClockChange) {
    struct Case {
        // A POSIX zone text, where the sign is the reverse of the usual one: "ICT-7" is seven
        // hours ahead of UTC and "EST5" five hours behind.
        const char* zone;
        std::int64_t now;  // the calendar clock at the start
        // The offset is the one in force at the fire time, not at the start. In the Central
        // European case the game starts at +01:00, the clocks change overnight, and the text must
        // say +02:00 with the hour still at 20:00.
        const char* fireTime;
    } cases[] = {
        {"UTC0", kMay1At10, "2024-05-02T20:00:00.0000000+00:00"},
        {"ICT-7", kMay1At10, "2024-05-02T20:00:00.0000000+07:00"},
        {"EST5EDT,M3.2.0,M11.1.0", kMay1At10, "2024-05-01T20:00:00.0000000-04:00"},  // still 30 April there
        // Central Europe, 2024-03-30 10:00: the clocks move on at 02:00 the next night.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1711789200000, "2024-03-31T20:00:00.0000000+02:00"},
    };
    Template({{1, 20, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        qb::test::ZoneScope caseZone(c.zone);
        qb::WallClock::SetFixed(c.now);
        // The rounds share one phone and one store. Clearing both makes each a first start;
        // otherwise the list saved under the previous zone would be read.
        Notifications::CancelAllNotifications();
        DataSave::DeleteAll();
        StartGame();
        ASSERT_EQ(Saved().size(), 1u);
        EXPECT_EQ(Saved()[0].fireTime, c.fireTime);
        auto back = qb::LocalDateTime::ParseRoundTrip(Saved()[0].fireTime);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->ToRoundTripString(), c.fireTime) << "the text reads back to itself";
    }
}

TEST_F(LocalNotificationTest, TheSelfChecksNotificationFiresFiveSecondsOnItsChannel) {
    // Calls the manager directly, without a template or start-up object, and names its own channel
    // instead of a position.
    KorvexSupport::localNotificationManager().SendNotification("Title", "Message", 5, "default_category", "", "");
    const auto& sent = Notifications::Recorded().sends;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channelId, "default_category");
    EXPECT_EQ(sent[0].delaySeconds, 5);
    // Exactly the five-second delay, in milliseconds. The notification counts as due at that
    // moment, and the next frame delivers it.
    qb::WallClock::Advance(5000);
    world.Step();
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Notification on channel \"default_category\": Title: Message"));
}

TEST_F(LocalNotificationTest, AMissingTemplateOrAFailingServiceStopsTheSchedulingWithALine) {
    world.ExpectError("Local notifications: built-in resource 'LocalNotificationInfo.json': Cannot read");
    world.ExpectError("Local notifications: the permission could not be asked for: the notification service");
    world.ExpectError("Local notifications: scheduling stopped: the notification service failed (simulated)");
    StartGame();  // no template file in the content folder
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Local notifications:"));
    EXPECT_TRUE(Notifications::Recorded().sends.empty());

    Template({{1, 20, 0, 0}});
    // Now the template is there but the service's calls fail. Asking for the permission fails
    // first, and the start still goes on to the scheduling, which then stops with its own line.
    Notifications::Script().failCalls = true;
    world.log.Clear();
    StartGame();
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "scheduling stopped"));
    // Nothing was handed to the service, so nothing may be saved: a stored entry would name a
    // notification that does not exist.
    EXPECT_TRUE(Saved().empty());
}

}  // namespace
}  // namespace korvex::test
