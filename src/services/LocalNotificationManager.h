// LocalNotificationManager: the scheduler of the local notifications (the one of the run is
// KorvexSupport::localNotificationManager()). It keeps the list of what it has scheduled in the encrypted store
// under "saveNotications" (SaveNotication.h), read once per run, so that a later start moves a still-pending
// notification of a channel to its new time instead of adding a second one.
//
//   manager.SendNotification("Title", "Message", 5, "default_category", "", "");   five seconds from now
//   manager.SendNotification(title, message, fireTime, "0", smallIcon, largeIcon);   at a local date and time
//
// Scheduling on a channel (both forms):
//   1. every saved entry whose fire time, read back as local time, is before now: cancelled in the service by
//      its id and removed;
//   2. the first entry of the channel: the service's notification of that id is updated to the new time, the
//      entry's fire time rewritten;
//   3. none: the channel is registered ("Default Channel", "Used for general notifications.", importance 3), the
//      notification sent on it, and an entry {the service's id, the channel, the fire time} appended;
//   then the list is saved (the purge with it).
// A stored text that is absent or empty is an empty list. An unreadable one is logged at error level, every
// pending notification of the game is cancelled in the service, and scheduling starts from an empty list, so
// nothing is scheduled twice. A failing service call throws on to the caller (what was saved stays).
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/LocalDateTime.h"
#include "services/SaveNotication.h"

namespace korvex {

class NotificationInit;

class LocalNotificationManager {
public:
    static constexpr const char* kStoreKey = "saveNotications";
    static constexpr const char* kChannelName = "Default Channel";
    static constexpr const char* kChannelDescription = "Used for general notifications.";
    static constexpr int kChannelImportance = 3;

    // Writes the list's compact JSON to the store.
    void Save();
    // Schedules for now plus `delayInSeconds` on channel `id`.
    void SendNotification(std::string_view title, std::string_view message, int delayInSeconds, std::string_view id,
                          std::string_view SmallIcon, std::string_view LargeIcon);
    // Schedules for the given local date and time on channel `id` (the parameter holds the fire time).
    void SendNotification(std::string_view title, std::string_view message, const qb::LocalDateTime& delayInSeconds,
                          std::string_view id, std::string_view SmallIcon, std::string_view LargeIcon);
    // Cancels every notification of the application in the service, empties the list and saves it.
    void CancelAllNotifications();

    // Forgets the list read this run: the next use reads the store again (a new run, tests).
    void Reset() { _saveNotications.reset(); }

private:
    friend class NotificationInit;
    void SendAndroidNotification(std::string_view title, std::string_view message, const qb::LocalDateTime& fireTime,
                                 std::string_view channelId, std::string_view SmallIcon, std::string_view LargeIcon);
    std::vector<SaveNotication>& saveNotications();
    void setSaveNotications(std::vector<SaveNotication> list);

    std::optional<std::vector<SaveNotication>> _saveNotications;
};

}  // namespace korvex
