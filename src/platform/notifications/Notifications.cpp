// The simulated phone notification service: permission, channels and the pending schedule, kept in a file.
#include "platform/notifications/Notifications.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/time/WallClock.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// Simulates a phone's notification service for the current engine. A Phone object, fetched through
// ThePhone, holds the schedule, the settings and the call record; the service calls run Check
// first, then note themselves in the record, then change the schedule and save it. On construction
// it loads the settings and then the file, and registers FireDue, which later delivers queued
// answers and due notifications. ParseSchedule and WriteSchedule turn the schedule into JSON text
// and back. The code relies on the pending list staying sorted by fire instant, soonest first,
// because both Load and FireDue look only at its front.
constexpr std::uint64_t kSeedSalt = 0x4E0711F1CA7ull;
// These bounds are applied when a fire instant is read from the file, before it is turned into a
// LocalDateTime, so a number outside years 1 to 9999 becomes a read error.
constexpr std::int64_t kMinUnixMilliseconds = -62135596800000;  // 0001-01-01
constexpr std::int64_t kMaxUnixMilliseconds = 253402300799999;  // 9999-12-31 23:59:59.999

// ---- reading and writing the file

struct ReadError {
    // Carries the reason up to ParseSchedule, which turns it into an Error. Only this type is
    // caught there, so the readers below test a value's JSON type before converting it.
    std::string what;
};

// A missing member and an explicit null look the same to callers. The shared null is static so
// that the returned reference stays valid after the call.
const Json& Member(const Json& object, const char* name) {
    static const Json null;
    auto it = object.find(name);
    return it == object.end() ? null : *it;
}

std::string Text(const Json& object, const char* name, bool required = false) {
    const Json& value = Member(object, name);
    // Optional and absent gives an empty string. A required one falls through to the type test,
    // where null fails and throws.
    if (value.is_null() && !required) return {};
    if (!value.is_string()) throw ReadError{std::string("\"") + name + "\" is not a text"};
    return value.get<std::string>();
}

bool Flag(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (value.is_null()) return false;
    if (!value.is_boolean()) throw ReadError{std::string("\"") + name + "\" is not true or false"};
    return value.get<bool>();
}

std::int64_t Integer(const Json& object, const char* name, std::int64_t min, std::int64_t max, bool required = false) {
    const Json& value = Member(object, name);
    // An absent optional number gives 0 without a range test, even where min is above 0.
    if (value.is_null() && !required) return 0;
    // The test accepts signed and unsigned integers but not floating-point values, so 5 passes and
    // 5.0 is refused.
    if (!value.is_number_integer()) throw ReadError{std::string("\"") + name + "\" is not a whole number"};
    // Unsigned values above the signed range read as out of range, not as a wrapped negative.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        throw ReadError{std::string("\"") + name + "\" is out of range"};
    // The conversion comes after the unsigned test, so it cannot wrap. That test casts max to
    // unsigned, so callers must pass a max of at least 0.
    const std::int64_t n = value.get<std::int64_t>();
    if (n < min || n > max) throw ReadError{std::string("\"") + name + "\" is out of range"};
    return n;
}

// Returns the shared null when the list is absent, so callers test is_array before looping and
// treat an absent list as empty.
const Json& List(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.is_null() && !value.is_array()) throw ReadError{std::string("\"") + name + "\" is not a list"};
    return value;
}

NotificationChannel ReadChannel(const Json& json) {
    if (!json.is_object()) throw ReadError{"a channel is not an object"};
    NotificationChannel c;
    // The id is the one member a channel must have; the others fall back to empty, 0 or false.
    c.id = Text(json, "id", true);
    c.name = Text(json, "name");
    c.description = Text(json, "description");
    // The range keeps the value well inside an int, so the cast loses nothing.
    c.importance = static_cast<int>(Integer(json, "importance", -1000, 1000));
    c.group = Text(json, "group");
    c.canBypassDnd = Flag(json, "canBypassDnd");
    c.canShowBadge = Flag(json, "canShowBadge");
    c.enableLights = Flag(json, "enableLights");
    c.enableVibration = Flag(json, "enableVibration");
    const Json& pattern = List(json, "vibrationPattern");
    if (pattern.is_array())
        for (const Json& step : pattern) {
            if (!step.is_number_integer()) throw ReadError{"a vibration step is not a whole number"};
            c.vibrationPattern.push_back(step.get<std::int64_t>());
        }
    c.lockScreenVisibility = static_cast<int>(Integer(json, "lockScreenVisibility", -1000, 1000));
    return c;
}

// The keys must match those in ReadChannel: a key renamed on one side only would read back as its
// default, or fail the read if it is the id.
Json WriteChannel(const NotificationChannel& c) {
    return Json{{"id", c.id},
                {"name", c.name},
                {"description", c.description},
                {"importance", c.importance},
                {"group", c.group},
                {"canBypassDnd", c.canBypassDnd},
                {"canShowBadge", c.canShowBadge},
                {"enableLights", c.enableLights},
                {"enableVibration", c.enableVibration},
                {"vibrationPattern", c.vibrationPattern},
                {"lockScreenVisibility", c.lockScreenVisibility}};
}

ScheduledNotification ReadPending(const Json& json) {
    if (!json.is_object()) throw ReadError{"a notification is not an object"};
    ScheduledNotification s;
    // The same range NewId draws from: 0 and negative ids are refused, and the cast to int cannot
    // narrow.
    s.id = static_cast<int>(Integer(json, "id", 1, INT32_MAX, true));
    s.channelId = Text(json, "channel", true);
    s.fireUnixMilliseconds = Integer(json, "fireUnixMilliseconds", kMinUnixMilliseconds, kMaxUnixMilliseconds, true);
    Notification& n = s.notification;
    n.title = Text(json, "title");
    n.text = Text(json, "text");
    n.smallIcon = Text(json, "smallIcon");
    n.largeIcon = Text(json, "largeIcon");
    // The local time is rebuilt from the instant. The "fireTime" text that WritePending also
    // writes is not read back, so editing it in the file changes nothing.
    n.fireTime = LocalDateTime::FromUnixMilliseconds(s.fireUnixMilliseconds);
    n.repeatIntervalSeconds = Integer(json, "repeatIntervalSeconds", 0, INT64_MAX);
    n.shouldAutoCancel = Flag(json, "shouldAutoCancel");
    n.showTimestamp = Flag(json, "showTimestamp");
    n.group = Text(json, "group");
    n.intentData = Text(json, "intentData");
    n.style = static_cast<int>(Integer(json, "style", -1000, 1000));
    return s;
}

Json WritePending(const ScheduledNotification& s) {
    const Notification& n = s.notification;
    return Json{{"id", s.id},
                {"channel", s.channelId},
                {"title", n.title},
                {"text", n.text},
                {"smallIcon", n.smallIcon},
                {"largeIcon", n.largeIcon},
                {"fireTime", n.fireTime.ToRoundTripString()},
                {"fireUnixMilliseconds", s.fireUnixMilliseconds},
                {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                {"shouldAutoCancel", n.shouldAutoCancel},
                {"showTimestamp", n.showTimestamp},
                {"group", n.group},
                {"intentData", n.intentData},
                {"style", n.style}};
}

// Both failures, no text and text that is not an object, end in default settings, so constructing
// the phone goes on. A single bad member does not come here as an error: Parse logs it and keeps
// that default.
Notifications::Settings LoadSettings() {
    auto text = BuiltInResources::LoadText(Notifications::Settings::kResourceName);
    if (!text) {
        Log::Error("Notifications settings: {0}; using the defaults", text.ErrorMessage());
        return {};
    }
    auto parsed = Notifications::Settings::Parse(text.Value());
    if (!parsed) {
        Log::Error("Notifications settings: {0}: {1}; using the defaults", Notifications::Settings::kResourceName,
                   parsed.ErrorMessage());
        return {};
    }
    return std::move(parsed).Value();
}

// ---- the phone of the current engine

class Phone {
public:
    // The salt gives this generator a different seed from one that uses the engine's seed
    // directly. The settings are loaded in the initializer list because Load needs them for a
    // fresh phone.
    explicit Phone(Engine& engine)
        : engine_(engine), random_(engine.RandomSeed() ^ kSeedSalt), settings(LoadSettings()) {
        // Load runs before the stage is added, so notifications already overdue are logged as
        // missed and do not reach FireDue or the shown list.
        Load();
        stageId_ = engine_.AddStage(Engine::Stage::Input, "Notifications", [this] { FireDue(); });
    }
    // The stage's callback holds this object's address, so it must be removed before the object
    // goes. Copying is deleted for the same reason: a copy would remove the same stage a second
    // time.
    ~Phone() { engine_.RemoveStage(stageId_); }
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    // The service calls run this before anything else, so a simulated failure leaves the record,
    // the schedule and the file as they were.
    void Check() const {
        if (settings.failCalls) throw std::runtime_error("the notification service failed (simulated)");
    }

    int NewId() {
        for (;;) {
            // Clearing the top bit keeps the id from being negative as an int: a draw of
            // 0x80000005 becomes 5. Zero is drawn again, as is an id that is pending. Ids already
            // shown or cancelled are not compared.
            const int id = static_cast<int>(random_.NextUInt() & 0x7FFFFFFFu);
            if (id == 0) continue;
            bool used = std::any_of(schedule_.pending.begin(), schedule_.pending.end(),
                                    [id](const ScheduledNotification& s) { return s.id == id; });
            if (!used) return id;
        }
    }

    // Puts the notification in the schedule under `id` (replacing one with that id), soonest first.
    void Schedule(int id, const Notification& notification, std::string_view channelId) {
        // Removing the old entry must come before the search, since erasing would invalidate the
        // insert position. It also keeps each id in the list at most once.
        Unschedule(id);
        ScheduledNotification s{id, std::string(channelId), notification, notification.fireTime.ToUnixMilliseconds()};
        // Inserts after entries with the same instant, so ties keep the order they were scheduled
        // in. With 1000, 2000 and 3000 pending, a new 2000 lands at index 2, before the 3000. The
        // search is only right while the list is sorted.
        auto at = std::upper_bound(schedule_.pending.begin(), schedule_.pending.end(), s,
                                   [](const ScheduledNotification& a, const ScheduledNotification& b) {
                                       return a.fireUnixMilliseconds < b.fireUnixMilliseconds;
                                   });
        schedule_.pending.insert(at, std::move(s));
    }
    // The result says whether anything was removed, which lets CancelNotification skip a needless
    // write.
    bool Unschedule(int id) {
        return std::erase_if(schedule_.pending, [id](const ScheduledNotification& s) { return s.id == id; }) > 0;
    }

    void Save() {
        auto written = files::WriteAllAtomic(Notifications::FilePath(), Notifications::WriteSchedule(schedule_));
        // Only the first of several failures in a row is logged; a success rearms the message. The
        // schedule stays in memory, and since each save writes all of it, the next success catches
        // up.
        if (!written && !saveFailed_) {
            saveFailed_ = true;
            Log::Error("Notifications: the schedule cannot be written to {0}: {1}", Notifications::FilePath().string(),
                       written.ErrorMessage());
        }
        if (written) saveFailed_ = false;
    }

    void Queue(int frames, std::function<void()> event) {
        // At least one frame is added, so an event cannot run in the frame that queued it. At
        // frame 50, a request for 0 frames is due at 51.
        answers_.push_back({TimeState::Current().FrameIndex() + std::max(frames, 1), std::move(event)});
    }

    Notifications::Settings& Settings() { return settings; }
    // The part that Save writes. Code that changes it must call Save afterwards and keep pending
    // sorted.
    Notifications::Schedule schedule_;
    // Kept in memory only, so it starts empty with each phone.
    std::vector<ScheduledNotification> shown;
    Notifications::Record record;

private:
    void Load() {
        const std::filesystem::path path = Notifications::FilePath();
        std::error_code ec;
        // With the error code given, exists does not throw; a failed check returns false and is
        // treated as an absent file.
        if (!std::filesystem::exists(path, ec)) {
            // The setting decides the permission only when no usable file exists; otherwise the
            // saved value wins.
            schedule_.permissionGranted = settings.permissionGranted;
            return;
        }
        auto bytes = files::ReadAll(path);
        // A failed read is wrapped as a failed parse, so both take the one error path below.
        Result<Notifications::Schedule> parsed = bytes ? Notifications::ParseSchedule(bytes.Value())
                                                       : Result<Notifications::Schedule>(Error{bytes.ErrorMessage()});
        if (!parsed) {
            Log::Error("Notifications: {0} cannot be read ({1}); it is set aside and the phone starts fresh",
                       path.string(), parsed.ErrorMessage());
            std::filesystem::path aside = path;
            aside += ".unreadable";
            // The file is moved away before anything is saved, since the next Save writes to the
            // same path and would replace its contents.
            std::filesystem::rename(path, aside, ec);
            schedule_ = {};
            schedule_.permissionGranted = settings.permissionGranted;
            return;
        }
        schedule_ = std::move(parsed).Value();
        const std::int64_t now = WallClock::NowUnixMilliseconds();
        bool changed = false;
        for (auto it = schedule_.pending.begin(); it != schedule_.pending.end();) {
            // ParseSchedule has sorted the list, so the first future entry ends the walk. An
            // instant equal to now counts as due.
            if (it->fireUnixMilliseconds > now) break;
            Log::Info("Notification on channel \"{0}\" was shown while the game was not running: {1}: {2}",
                      it->channelId, it->notification.title, it->notification.text);
            it = schedule_.pending.erase(it);
            changed = true;
        }
        // Writing the shortened list is what keeps these notifications from being logged again at
        // the next start.
        if (changed) Save();
    }

    // Answers run before notifications, so what an answer changes is already in place when the due
    // ones are taken.
    void FireDue() {
        const std::int64_t frame = TimeState::Current().FrameIndex();
        // An index is used because an event may call Queue, and growing the vector would
        // invalidate iterators. After an erase, i stays put, as the next answer has moved into
        // that slot. At frame 5 with answers due at 5, 9 and 4, the first and third run and the 9
        // stays.
        for (std::size_t i = 0; i < answers_.size();) {
            if (answers_[i].dueFrame > frame) {
                ++i;
                continue;
            }
            // The event is moved out and its entry erased before the call, so it runs from a local
            // and stays intact if it queues more answers.
            auto event = std::move(answers_[i].event);
            answers_.erase(answers_.begin() + static_cast<std::ptrdiff_t>(i));
            event();
        }
        if (schedule_.pending.empty()) return;
        const std::int64_t now = WallClock::NowUnixMilliseconds();
        bool changed = false;
        // The clock is read once, so one pass works against one moment. A notification scheduled
        // with a time already past goes out here on the next pass.
        while (!schedule_.pending.empty() && schedule_.pending.front().fireUnixMilliseconds <= now) {
            ScheduledNotification due = std::move(schedule_.pending.front());
            schedule_.pending.erase(schedule_.pending.begin());
            Log::Info("Notification on channel \"{0}\": {1}: {2}", due.channelId, due.notification.title,
                      due.notification.text);
            shown.push_back(std::move(due));
            changed = true;
        }
        // One write covers however many were shown in this pass.
        if (changed) Save();
    }

    struct Answer {
        // The first frame in which the event may run; it stays queued while the frame index is
        // lower.
        std::int64_t dueFrame;
        std::function<void()> event;
    };
    Engine& engine_;
    RandomGenerator random_;
    Notifications::Settings settings;
    std::vector<Answer> answers_;
    int stageId_ = 0;
    bool saveFailed_ = false;
};

// Looked up on each use and not kept, so calls follow whichever engine is current.
Phone& ThePhone() { return Engine::Current().Service<Phone>(); }

Notifications::ScheduleCall Call(int id, const Notification& n, std::string_view channelId) {
    const std::int64_t delay = n.fireTime.ToUnixMilliseconds() - WallClock::NowUnixMilliseconds();
    // Rounds down to whole seconds on both sides of zero: 1500 ms gives 1, -500 ms gives -1 and
    // -2000 ms gives -2. Plain division would turn -500 ms into 0 and hide that the time had
    // passed.
    return {id, std::string(channelId), n, delay >= 0 ? delay / 1000 : -((-delay + 999) / 1000)};
}

}  // namespace

bool Notifications::HasPermission(std::string_view permission) {
    Phone& phone = ThePhone();
    phone.Check();
    phone.record.permissionChecks.emplace_back(permission);
    // The permission's name is only recorded; one flag answers for all names.
    return phone.schedule_.permissionGranted;
}

void Notifications::RequestPermission(std::string_view permission) {
    Phone& phone = ThePhone();
    phone.Check();
    phone.record.permissionRequests.emplace_back(permission);
    // The answer is fixed when the request is made, so changing the script afterwards does not
    // alter an answer already queued.
    const bool grant = phone.Settings().grantOnRequest;
    phone.Queue(phone.Settings().answerFrames, [grant] {
        Phone& p = ThePhone();
        // An answer that changes nothing is neither logged nor saved. A refusal can take away a
        // permission granted earlier.
        if (p.schedule_.permissionGranted == grant) return;
        p.schedule_.permissionGranted = grant;
        Log::Info("Notifications: the permission was {0}", grant ? "granted" : "refused");
        p.Save();
    });
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    Phone& phone = ThePhone();
    phone.Check();
    phone.record.channelsRegistered.push_back(channel);
    auto& channels = phone.schedule_.channels;
    auto it = std::find_if(channels.begin(), channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Replacing in place keeps the channel's position, and so its order in the file and in
    // Channels.
    if (it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
    phone.Save();
}

int Notifications::SendNotification(const Notification& notification, std::string_view channelId) {
    Phone& phone = ThePhone();
    phone.Check();
    // The id is drawn before recording so that the record holds the same id the caller gets back.
    const int id = phone.NewId();
    phone.record.sends.push_back(Call(id, notification, channelId));
    phone.Schedule(id, notification, channelId);
    phone.Save();
    return id;
}

void Notifications::UpdateScheduledNotification(int id, const Notification& notification, std::string_view channelId) {
    Phone& phone = ThePhone();
    phone.Check();
    phone.record.updates.push_back(Call(id, notification, channelId));
    phone.Schedule(id, notification, channelId);
    phone.Save();
}

void Notifications::CancelNotification(int id) {
    Phone& phone = ThePhone();
    phone.Check();
    phone.record.cancels.push_back(id);
    // The cancel is recorded even when no such id is pending, but the file is written only when
    // something was removed.
    if (phone.Unschedule(id)) phone.Save();
}

void Notifications::CancelAllNotifications() {
    Phone& phone = ThePhone();
    phone.Check();
    ++phone.record.cancelAlls;
    // Only the pending list is emptied; the permission, the channels and the shown list stay.
    phone.schedule_.pending.clear();
    phone.Save();
}

// Returned by value, so the caller holds a snapshot that later scheduling or firing does not
// change.
std::vector<ScheduledNotification> Notifications::Pending() { return ThePhone().schedule_.pending; }

std::vector<NotificationChannel> Notifications::Channels() { return ThePhone().schedule_.channels; }

std::vector<ScheduledNotification> Notifications::Shown() { return ThePhone().shown; }

const Notifications::Record& Notifications::Recorded() { return ThePhone().record; }

// A live reference: a changed failCalls applies from the next call. The permissionGranted setting
// is read only while the file is loaded, so changing it here does not change the current
// permission.
Notifications::Settings& Notifications::Script() { return ThePhone().Settings(); }

std::filesystem::path Notifications::FilePath() { return DataFolder::Path() / "notifications.json"; }

Result<Notifications::Settings> Notifications::Settings::Parse(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into an Error.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Error{"the settings are not a JSON object"};
    Settings settings;
    auto flag = [&](const char* name, bool& field) {
        auto it = root.find(name);
        if (it == root.end() || it->is_null()) return;
        if (it->is_boolean())
            field = it->get<bool>();
        else
            Log::Error("Notifications settings: \"{0}\" is not true or false; its default is kept", name);
    };
    flag("permissionGranted", settings.permissionGranted);
    flag("grantOnRequest", settings.grantOnRequest);
    flag("failCalls", settings.failCalls);
    if (auto it = root.find("answerFrames"); it != root.end() && !it->is_null()) {
        // The type is tested before the conversion. 1 and 600 are accepted; 0, 601 and 2.0 keep
        // the default.
        if (it->is_number_integer() && it->get<std::int64_t>() >= 1 && it->get<std::int64_t>() <= 600)
            settings.answerFrames = static_cast<int>(it->get<std::int64_t>());
        else
            Log::Error(
                "Notifications settings: \"answerFrames\" must be a whole number from 1 to 600; its default is kept");
    }
    return settings;
}

Result<Notifications::Schedule> Notifications::ParseSchedule(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Error{"not a JSON object"};
    // One bad entry fails the whole parse and the partly filled schedule is dropped, so callers
    // get a complete schedule or an error.
    try {
        Schedule schedule;
        schedule.permissionGranted = Flag(root, "permissionGranted");
        const Json& channels = List(root, "channels");
        if (channels.is_array())
            for (const Json& c : channels) schedule.channels.push_back(ReadChannel(c));
        const Json& pending = List(root, "pending");
        if (pending.is_array())
            for (const Json& p : pending) {
                ScheduledNotification s = ReadPending(p);
                // Ids must be unique because updating and cancelling find entries by id alone, and
                // Unschedule would remove both.
                for (const ScheduledNotification& other : schedule.pending)
                    if (other.id == s.id) throw ReadError{"two notifications have the id " + std::to_string(s.id)};
                schedule.pending.push_back(std::move(s));
            }
        // Establishes the order that Load, Schedule and FireDue depend on, whatever order the file
        // had. Being stable, it keeps ties in file order, which matches how Schedule places them.
        std::stable_sort(schedule.pending.begin(), schedule.pending.end(),
                         [](const ScheduledNotification& a, const ScheduledNotification& b) {
                             return a.fireUnixMilliseconds < b.fireUnixMilliseconds;
                         });
        return schedule;
    } catch (const ReadError& e) {
        return Error{e.what};
    }
}

std::string Notifications::WriteSchedule(const Schedule& schedule) {
    Json root = Json::object();
    root["permissionGranted"] = schedule.permissionGranted;
    root["channels"] = Json::array();
    for (const NotificationChannel& c : schedule.channels) root["channels"].push_back(WriteChannel(c));
    root["pending"] = Json::array();
    for (const ScheduledNotification& s : schedule.pending) root["pending"].push_back(WritePending(s));
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // and the save would not happen. Other non-ASCII text is written as it is, not escaped.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace qb
