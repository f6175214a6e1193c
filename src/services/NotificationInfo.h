// NotificationInfo: the template of the local notifications scheduled at every start, the built-in resource
// "LocalNotificationInfo.json" (content/LocalNotificationInfo.json):
//
//   {"notificationDatas": [{"title": "...", "message": "...", "smallIcon": "", "largeIcon": "",
//                           "delayDay": 1, "Hour": 20, "Minute": 0, "Second": 0}, ...]}
//
// An entry's fire time counts from the local midnight of the day of the start. Members left out read as empty
// or 0; a member of the wrong kind, or anything but this shape, refuses the whole template (its reason says
// where). Plain values; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace korvex {

struct NotificationData {
    std::string title;
    std::string message;
    std::string smallIcon;  // the service's icon names ("" for none)
    std::string largeIcon;
    std::int32_t delayDay = 0;
    std::int32_t Hour = 0;
    std::int32_t Minute = 0;
    std::int32_t Second = 0;
};

struct NotificationInfo {
    std::vector<NotificationData> notificationDatas;

    static constexpr const char* kResourceName = "LocalNotificationInfo.json";
    static qb::Result<NotificationInfo> Parse(std::string_view text);
    // The built-in resource, read and parsed.
    static qb::Result<NotificationInfo> Load();
};

}  // namespace korvex
