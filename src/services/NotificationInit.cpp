// The local notifications' start-up: permission, then the template's entries scheduled.
#include "services/NotificationInit.h"

#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/notifications/Notifications.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/LocalDateTime.h"
#include "services/KorvexSupport.h"
#include "services/LocalNotificationManager.h"
#include "services/NotificationInfo.h"

namespace korvex {

namespace {
// Holds the reference that lets one start-up component live at a time: Initialize tests and sets
// it, OnDestroy clears it. The engine's Start call launches Run as a routine, which asks for the
// permission, lets a frame pass and then schedules the template. Both steps catch standard
// exceptions themselves, so a failed permission request does not keep the scheduling from running.
qb::Ref<NotificationInit>& TheInstance() {
    static qb::Ref<NotificationInit> instance;
    return instance;
}
}  // namespace

void NotificationInit::Initialize() {
    if (TheInstance()) return;
    qb::GameObject& object = qb::GameObject::Create(kObjectName);
    // Without this a scene load could destroy the object before the routine reaches the
    // scheduling, one frame after the permission step.
    qb::DontDestroyOnLoad(object);
    TheInstance() = &object.AddComponent<NotificationInit>();
}

void NotificationInit::Start() { qb::Tasks::StartRoutine(*this, Run()); }

void NotificationInit::OnDestroy() {
    // Only the registered component clears the reference; the end of another instance must not let
    // Initialize create a second one beside it.
    if (TheInstance().Get() == this) TheInstance().Reset();
}

qb::Task<void> NotificationInit::Run() {
    RequestAndroidPermission();
    co_await qb::Tasks::NextFrame();
    StartLocalNotification();
}

void NotificationInit::RequestAndroidPermission() {
    try {
        if (qb::Notifications::HasPermission(kPermission)) {
            qb::Log::Info("Quyền thông báo đã được cấp.");
            return;
        }
        qb::Log::Info("Xin quyền thông báo...");
        qb::Notifications::RequestPermission(kPermission);
    } catch (const std::exception& e) {
        qb::Log::Error("Local notifications: the permission could not be asked for: {0}", e.what());
    }
}

void NotificationInit::StartLocalNotification() {
    try {
        auto info = NotificationInfo::Load();
        if (!info) {
            qb::Log::Error("Local notifications: {0}; nothing is scheduled", info.ErrorMessage());
            return;
        }
        LocalNotificationManager& manager = KorvexSupport::localNotificationManager();
        // The position in the template is the channel, and the channel is how the manager finds
        // the saved entry to move. Inserting an entry at the front therefore shifts the others:
        // the notification pending on "0" is updated with the new entry's text and time.
        int counter = 0;
        for (const NotificationData& data : info.Value().notificationDatas) {
            // Date() drops the time of day before the offsets are added. A start on 1 May at 15:30
            // with delayDay 1 and Hour 20 goes to 1 May 00:00, then 2 May 00:00, then 2 May 20:00.
            const qb::LocalDateTime fireTime = qb::LocalDateTime::Now()
                                                   .Date()
                                                   .AddDays(data.delayDay)
                                                   .AddHours(data.Hour)
                                                   .AddMinutes(data.Minute)
                                                   .AddSeconds(data.Second);
            manager.SendAndroidNotification(data.title, data.message, fireTime, std::to_string(counter), data.smallIcon,
                                            data.largeIcon);
            ++counter;
        }
    } catch (const std::exception& e) {
        qb::Log::Error("Local notifications: scheduling stopped: {0}", e.what());
    }
}

}  // namespace korvex
