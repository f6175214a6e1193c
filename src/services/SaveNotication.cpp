// The saved notification list's JSON form.
#include "services/SaveNotication.h"

#include <nlohmann/json.hpp>

#include "platform/base/Format.h"
#include "platform/time/LocalDateTime.h"

namespace korvex {

// Converts the scheduler's list to and from its stored text. Reading is all or nothing: the first
// bad entry ends it with a reason, and the entries read before it are dropped. Writing produces
// the same three members that reading demands.
qb::Result<std::vector<SaveNotication>> SaveNotication::ParseList(std::string_view text) {
    using Json = nlohmann::ordered_json;
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return qb::Error{"not JSON"};
    if (!root.is_array()) return qb::Error{"not a JSON array"};
    std::vector<SaveNotication> list;
    for (const Json& entry : root) {
        // Each earlier entry was either appended or ended the function, so the list's size is the
        // current entry's index.
        const std::size_t index = list.size();
        if (!entry.is_object()) return qb::Error{qb::Format("entry {0} is not an object", index)};
        auto id = entry.find("id");
        auto channel = entry.find("channel");
        auto fireTime = entry.find("fireTime");
        // The range matters because the id is later used to cancel or update: 4294967297 cut to 32
        // bits would become 1 and could name another notification. Values above the signed 64-bit
        // range are caught by the unsigned test first.
        if (id == entry.end() || !id->is_number_integer() ||
            (id->is_number_unsigned() && id->get<std::uint64_t>() > INT32_MAX) || id->get<std::int64_t>() < INT32_MIN ||
            id->get<std::int64_t>() > INT32_MAX)
            return qb::Error{qb::Format("entry {0}: \"id\" is not a 32-bit whole number", index)};
        if (channel == entry.end() || !channel->is_string())
            return qb::Error{qb::Format("entry {0}: \"channel\" is not a text", index)};
        if (fireTime == entry.end() || !fireTime->is_string() ||
            !qb::LocalDateTime::ParseRoundTrip(fireTime->get<std::string>()))
            return qb::Error{qb::Format("entry {0}: \"fireTime\" is not a date and time", index)};
        list.push_back({static_cast<std::int32_t>(id->get<std::int64_t>()), channel->get<std::string>(),
                        fireTime->get<std::string>()});
    }
    return list;
}

std::string SaveNotication::WriteList(const std::vector<SaveNotication>& list) {
    using Json = nlohmann::ordered_json;
    Json root = Json::array();
    for (const SaveNotication& entry : list)
        root.push_back(Json{{"id", entry.id}, {"channel", entry.channel}, {"fireTime", entry.fireTime}});
    // The -1 gives compact output. With the replace handler, invalid UTF-8 in a channel name is
    // written as the replacement character; the default handler would throw and the save would
    // fail.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korvex
