// The local notifications' stored texts: the input is read as the scheduler's saved list (in the encrypted
// store, then two schedulings and a cancel-all over the simulated phone), as the phone's own schedule file
// (loaded, one notification added, written back), and as the notifications' template.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/notifications/Notifications.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"
#include "services/DataSave.h"
#include "services/KorvexConfig.h"
#include "services/KorvexSupport.h"
#include "services/LocalNotificationManager.h"
#include "services/NotificationInfo.h"
#include "services/SaveNotication.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qb::fuzz::Text(data, size));
    qb::WallClock::SetFixed(1714532400000);  // a fixed day, so an input behaves the same in every run
    const bool list = korvex::SaveNotication::ParseList(text).Ok();
    const bool schedule = qb::Notifications::ParseSchedule(text).Ok();
    (void)korvex::NotificationInfo::Parse(text);
    // What reads as neither takes the unreadable paths, the same for every such input (tested, not fuzzed).
    if (list || schedule) {
        qb::fuzz::FuzzWorld world;
        korvex::KorvexConfig config;
        config.storeKey = "Fz4kVx2LmP9rT4wQ";
        korvex::KorvexConfig::SetInstance(config);
        korvex::DataSave::Reset();
        korvex::LocalNotificationManager& manager = korvex::KorvexSupport::localNotificationManager();
        manager.Reset();

        // The phone's file first, so the scheduling below runs over whatever it loaded.
        qb::fuzz::FuzzWorld::WriteFileAt(qb::Notifications::FilePath(), text);
        (void)qb::Notifications::Pending();

        korvex::DataSave::SetString(korvex::LocalNotificationManager::kStoreKey, text);
        const qb::LocalDateTime tomorrow = qb::LocalDateTime::Now().Date().AddDays(1).AddHours(20);
        try {
            manager.SendNotification("Title", "Message", tomorrow, "0", "", "");
            manager.SendNotification("Title", "Message", 5, "1", "", "");
            manager.CancelAllNotifications();
        } catch (const std::exception&) {
            // A failing service call is the caller's to log; nothing more to check here.
        }
        world.StepFrames(2);
        manager.Reset();
        korvex::DataSave::Reset();
    }
    qb::WallClock::UseSystem();
    return 0;
}
