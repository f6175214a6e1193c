// NotificationInit: the local notifications' start-up component: it asks for the notification permission, then
// one frame later schedules one notification per entry of the template (NotificationInfo.h), entry i on the
// channel "i", through KorvexSupport::localNotificationManager().
//
//   NotificationInit::Initialize();   start-up: the object "LocalNotificationManager", kept across loads
//
// Permission: granted, "Quyền thông báo đã được cấp."; otherwise "Xin quyền thông báo..." and a request whose
// answer is not awaited (a refusal changes nothing: the notifications are scheduled all the same).
// Fire time of an entry: today's local midnight plus delayDay days, Hour hours, Minute minutes and Second
// seconds, added in this order as on a calendar; a time already past is passed on as it is.
// A missing or unreadable template, or a failing service call, stops the scheduling for this run there (error
// line); what was scheduled before stays scheduled and saved. Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class NotificationInit final : public qb::Component {
    QB_COMPONENT(NotificationInit)
public:
    NotificationInit() = default;

    static constexpr const char* kObjectName = "LocalNotificationManager";
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

    // Creates "LocalNotificationManager" with this component (once; a second call while it lives does nothing).
    static void Initialize();

    void RequestAndroidPermission();
    void StartLocalNotification();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    qb::Task<void> Run();
};

}  // namespace korvex
