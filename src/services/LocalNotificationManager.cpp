// The scheduler: the saved list in the encrypted store, the purge, update or send.
#include "services/LocalNotificationManager.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/notifications/Notifications.h"
#include "services/DataSave.h"

namespace korvex {

namespace {

// Keeps a cached list of scheduled notifications in step with its stored text. Both
// SendNotification forms end in SendAndroidNotification, which gets the list from
// saveNotications(), drops the entries whose time has passed, then updates the channel's entry or
// sends and appends a new one, and saves. The cache is an optional: unset means the store has not
// been read yet, while set but empty means that nothing is scheduled. References into it stay
// valid only until the list is replaced or reset.
qb::Notification Build(std::string_view title, std::string_view message, const qb::LocalDateTime& fireTime,
                       std::string_view smallIcon, std::string_view largeIcon) {
    qb::Notification n;
    n.title = title;
    n.text = message;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.fireTime = fireTime;
    return n;
}

}  // namespace

std::vector<SaveNotication>& LocalNotificationManager::saveNotications() {
    if (_saveNotications) return *_saveNotications;
    const std::string text = DataSave::GetString(kStoreKey, "");
    if (text.empty()) {
        _saveNotications.emplace();
        return *_saveNotications;
    }
    auto parsed = SaveNotication::ParseList(text);
    if (parsed) {
        _saveNotications = std::move(parsed).Value();
        return *_saveNotications;
    }
    // Its ids are lost: the game's notifications still pending would fire beside the ones scheduled now.
    qb::Log::Error(
        "LocalNotificationManager: the saved notification list cannot be read ({0}); the pending "
        "notifications are cancelled and scheduling starts afresh",
        parsed.ErrorMessage());
    // Filling the cache here makes later calls return at the first test, so the cancel below is
    // not repeated for each use. The store keeps the unreadable text until the next Save().
    _saveNotications.emplace();
    qb::Notifications::CancelAllNotifications();
    return *_saveNotications;
}

// Replaces the cache without reading the store first, so whatever text was stored is overwritten.
// Save() then finds the optional set and does not load anything.
void LocalNotificationManager::setSaveNotications(std::vector<SaveNotication> list) {
    _saveNotications = std::move(list);
    Save();
}

// Goes through saveNotications() and not the member, so a call before the first read loads the
// stored list and writes it back instead of writing an empty one.
void LocalNotificationManager::Save() { DataSave::SetString(kStoreKey, SaveNotication::WriteList(saveNotications())); }

void LocalNotificationManager::SendNotification(std::string_view title, std::string_view message, int delayInSeconds,
                                                std::string_view id, std::string_view SmallIcon,
                                                std::string_view LargeIcon) {
    // The delay becomes an absolute time here, so both forms share one path: 5 at 10:00:00 gives
    // 10:00:05.
    SendAndroidNotification(title, message, qb::LocalDateTime::Now().AddSeconds(delayInSeconds), id, SmallIcon,
                            LargeIcon);
}

void LocalNotificationManager::SendNotification(std::string_view title, std::string_view message,
                                                const qb::LocalDateTime& delayInSeconds, std::string_view id,
                                                std::string_view SmallIcon, std::string_view LargeIcon) {
    SendAndroidNotification(title, message, delayInSeconds, id, SmallIcon, LargeIcon);
}

void LocalNotificationManager::CancelAllNotifications() {
    qb::Notifications::CancelAllNotifications();
    // Comes after the service call, so if that throws, the saved ids are still there for a later
    // cancel or update.
    setSaveNotications({});
}

void LocalNotificationManager::SendAndroidNotification(std::string_view title, std::string_view message,
                                                       const qb::LocalDateTime& fireTime, std::string_view channelId,
                                                       std::string_view SmallIcon, std::string_view LargeIcon) {
    std::vector<SaveNotication>& list = saveNotications();
    const qb::LocalDateTime now = qb::LocalDateTime::Now();
    std::vector<std::size_t> passed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<qb::LocalDateTime> at = qb::LocalDateTime::ParseRoundTrip(list[i].fireTime);
        // The comparison is strict: an entry due exactly now stays. One whose text cannot be
        // parsed stays too, as it has no time to compare.
        if (at && *at < now) {
            qb::Notifications::CancelNotification(list[i].id);
            passed.push_back(i);
        }
    }
    // Erases from the highest index down, so the indices still to come keep their meaning. With
    // passed = {0, 2}, index 2 goes first, then 0; the other way round, erasing 0 would shift the
    // list and index 2 would hit the entry that was at 3.
    for (auto it = passed.rbegin(); it != passed.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));

    const qb::Notification notification = Build(title, message, fireTime, SmallIcon, LargeIcon);
    const std::string fireText = fireTime.ToRoundTripString();
    for (SaveNotication& entry : list) {
        if (entry.channel != channelId) continue;
        qb::Notifications::UpdateScheduledNotification(entry.id, notification, channelId);
        // Must follow the service's update: the next purge compares this text with the clock, and
        // the old time would make it cancel the notification just moved.
        entry.fireTime = fireText;
        Save();
        return;
    }
    qb::NotificationChannel channel;
    channel.id = channelId;
    channel.name = kChannelName;
    channel.description = kChannelDescription;
    channel.importance = kChannelImportance;
    // Android 8 and later drop a notification posted to a channel that does not exist, so the
    // channel is registered before the send.
    qb::Notifications::RegisterChannel(channel);
    const int id = qb::Notifications::SendNotification(notification, channelId);
    list.push_back({id, std::string(channelId), fireText});
    Save();
}

}  // namespace korvex
