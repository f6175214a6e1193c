// Notifications: the phone's local-notification service as the services SDK uses it: the permission, channels,
// and notifications scheduled for a local date and time, updated and cancelled by the ids the service returns.
//
//   if (!Notifications::HasPermission(kPermission)) Notifications::RequestPermission(kPermission);
//   Notifications::RegisterChannel({.id = "0", .name = "Default Channel", ...});
//   int id = Notifications::SendNotification(notification, "0");       scheduled for notification.fireTime
//   Notifications::UpdateScheduledNotification(id, moved, "0");         the same id, a new time (scheduled
//                                                                       again when it had fired)
//   Notifications::CancelNotification(id); Notifications::CancelAllNotifications();
//
// There is no phone here: a simulated service stands behind this, keeping what a phone keeps across starts,
// the permission, the channels and the pending notifications, in FilePath() ("notifications.json" in the data
// folder), rewritten at every change. While the game runs, a pending notification whose fire time has come is
// shown as one log line, "Notification on channel "0": <title>: <text>", in the engine's Input stage; one whose
// time came while the game was not running is logged once at the next start as shown meanwhile. Fire times are
// instants: a reading the zone changes around still fires when the clock (WallClock) reaches it.
// Ids are positive, drawn by a generator of the service's own seeded from the engine's seed, never one that
// is pending. An absent file is a fresh phone; an unreadable one is one error line, set aside as
// "notifications.json.unreadable", and a fresh phone.
// Settings ("Notifications.json" in the content, Settings below) say whether the permission starts granted and
// how a request is answered (from the frame loop, `answerFrames` later); an absent or unreadable settings file is
// one error line and the defaults. With `failCalls` every call throws std::runtime_error, as a failing service
// would. Recorded() keeps every call, for tests. State belongs to the current engine; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/time/LocalDateTime.h"

namespace qb {

// Every property a channel has; what the caller leaves out stays at its zero value.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;
    std::string group;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<std::int64_t> vibrationPattern;
    int lockScreenVisibility = 0;

    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

// Every property a notification has; what the caller leaves out stays at its zero value.
struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime;
    std::int64_t repeatIntervalSeconds = 0;
    bool shouldAutoCancel = false;
    bool showTimestamp = false;
    std::string group;
    std::string intentData;
    int style = 0;

    friend bool operator==(const Notification&, const Notification&) = default;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
    std::int64_t fireUnixMilliseconds = 0;  // the instant it fires
};

class Notifications {
public:
    static bool HasPermission(std::string_view permission);
    // Asks the person; the answer (Settings::grantOnRequest) arrives from the frame loop.
    static void RequestPermission(std::string_view permission);
    // Adds or replaces the channel with that id.
    static void RegisterChannel(const NotificationChannel& channel);
    static int SendNotification(const Notification& notification, std::string_view channelId);
    static void UpdateScheduledNotification(int id, const Notification& notification, std::string_view channelId);
    static void CancelNotification(int id);
    static void CancelAllNotifications();

    // Pending notifications, soonest first; the channels; the notifications shown in this run, oldest first.
    static std::vector<ScheduledNotification> Pending();
    static std::vector<NotificationChannel> Channels();
    static std::vector<ScheduledNotification> Shown();

    // ---- what was sent
    struct ScheduleCall {
        int id = 0;
        std::string channelId;
        Notification notification;
        std::int64_t delaySeconds = 0;  // from the call to the fire time (negative: already past)
    };
    struct Record {
        std::vector<std::string> permissionChecks;
        std::vector<std::string> permissionRequests;
        std::vector<NotificationChannel> channelsRegistered;
        std::vector<ScheduleCall> sends;
        std::vector<ScheduleCall> updates;
        std::vector<int> cancels;
        int cancelAlls = 0;
    };
    static const Record& Recorded();

    // ---- the simulated phone
    struct Settings {
        bool permissionGranted = false;  // on a fresh phone
        bool grantOnRequest = true;      // the person's answer to a request
        int answerFrames = 1;            // frames until the answer (at least 1)
        bool failCalls = false;

        static constexpr const char* kResourceName = "Notifications.json";
        // Members absent keep their defaults, bad ones are logged and keep theirs; an error only when the
        // text is not a JSON object.
        static Result<Settings> Parse(std::string_view text);
    };
    static Settings& Script();

    // What the file keeps.
    struct Schedule {
        bool permissionGranted = false;
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> pending;
    };
    static std::filesystem::path FilePath();
    static Result<Schedule> ParseSchedule(std::string_view text);
    static std::string WriteSchedule(const Schedule& schedule);
};

}  // namespace qb
