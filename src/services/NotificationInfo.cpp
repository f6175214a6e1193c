// Reading the local notifications' template.
#include "services/NotificationInfo.h"

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/base/Format.h"

namespace korvex {

// Turns the template's text into a list of entries or a reason for refusing it. Load fetches the
// resource and hands its text to Parse, which walks the entries in order and fills each through
// two tables that pair a member's name with the address of its field. The first refusal returns at
// once, so a caller never gets a partly read list.
qb::Result<NotificationInfo> NotificationInfo::Parse(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next line tests.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return qb::Error{"the template is not a JSON object"};
    auto list = root.find("notificationDatas");
    if (list == root.end() || !list->is_array()) return qb::Error{"\"notificationDatas\" is not a list"};
    NotificationInfo info;
    int index = 0;
    for (const Json& entry : *list) {
        if (!entry.is_object()) return qb::Error{qb::Format("entry {0} is not an object", index)};
        NotificationData data;
        // The pairs point into this entry's own data, so they are built anew for each entry. A
        // null member counts as left out and keeps the field's default; names are case-sensitive.
        for (auto [name, field] : {std::pair<const char*, std::string*>{"title", &data.title},
                                   {"message", &data.message},
                                   {"smallIcon", &data.smallIcon},
                                   {"largeIcon", &data.largeIcon}}) {
            auto it = entry.find(name);
            if (it == entry.end() || it->is_null()) continue;
            if (!it->is_string()) return qb::Error{qb::Format("entry {0}: \"{1}\" is not a text", index, name)};
            *field = it->get<std::string>();
        }
        for (auto [name, field] : {std::pair<const char*, std::int32_t*>{"delayDay", &data.delayDay},
                                   {"Hour", &data.Hour},
                                   {"Minute", &data.Minute},
                                   {"Second", &data.Second}}) {
            auto it = entry.find(name);
            if (it == entry.end() || it->is_null()) continue;
            // The unsigned test has to come before the signed reads: 18446744073709551615 read as
            // a signed 64-bit number would become -1 and pass the range check. A value written as
            // 20.0 is a float and is refused.
            if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<std::uint64_t>() > INT32_MAX) ||
                it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX)
                return qb::Error{qb::Format("entry {0}: \"{1}\" is not a 32-bit whole number", index, name)};
            *field = static_cast<std::int32_t>(it->get<std::int64_t>());
        }
        info.notificationDatas.push_back(std::move(data));
        ++index;
    }
    return info;
}

qb::Result<NotificationInfo> NotificationInfo::Load() {
    auto text = qb::BuiltInResources::LoadText(kResourceName);
    if (!text) return qb::Error{text.ErrorMessage()};
    auto parsed = Parse(text.Value());
    // Puts the resource's name before the reason, as in: LocalNotificationInfo.json: entry 2:
    // "Hour" is not a 32-bit whole number. Entries count from 0.
    if (!parsed) return qb::Error{std::string(kResourceName) + ": " + parsed.ErrorMessage()};
    return parsed;
}

}  // namespace korvex
