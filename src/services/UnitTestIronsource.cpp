// The services SDK's scripted self-check.
#include "services/UnitTestIronsource.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/storage/Preferences.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexSupportIronsource.h"
#include "services/KorvexUser.h"

namespace korvex {
namespace {

using Json = nlohmann::ordered_json;

// Copies the JSON member `name` into `member` when it is there and otherwise leaves `member`
// alone, so the defaults written in the struct survive. On a value that is not an object, find
// returns end, and the same happens. Nested records work because get_to picks up the from_json
// overloads in this namespace.
template <typename T>
void Take(const Json& j, const char* name, T& member) {
    if (auto it = j.find(name); it != j.end()) it->get_to(member);
}

// The record the checks read and change; a check without one cannot go on.
KorvexUser& CurrentUser() {
    KorvexUser* user = KorvexSupport::GetUser();
    // Inside Test this throw surfaces as one failed line and ends the run. A direct call to
    // TestGameConfig passes it on to the caller instead.
    if (!user) throw std::runtime_error("no user record");
    return *user;
}

}  // namespace

// Each changes one field of the record and compares it, read back after a new login.
struct UnitTestIronsource::FieldCheck {
    const char* name;                                      // the pass and fail lines' first word
    int (KorvexUser::*field)() const;                      // the field compared
    // A plain function pointer, so the lambdas in the table must not capture anything; that is
    // also what lets the entries be constexpr.
    qb::Task<KorvexResultRequest> (*change)(KorvexUser&);  // the operation
    // Gets the value read before the change, so a check does not depend on what the record held at
    // the start.
    int (*expected)(int before);                           // the field's value after it
};

namespace {

using FieldCheck = UnitTestIronsource::FieldCheck;
// With 250 coins before the change, the record read back must show 350.
constexpr FieldCheck kCoin{"TestAddCoin", &KorvexUser::Coin, [](KorvexUser& u) { return u.AddCoinAsync(100); },
                           [](int before) { return before + 100; }};
constexpr FieldCheck kExp{"TestAddExp", &KorvexUser::Exp, [](KorvexUser& u) { return u.AddExpAsync(100); },
                          [](int before) { return before + 100; }};
constexpr FieldCheck kMoney{"TestAddMoney", &KorvexUser::Money, [](KorvexUser& u) { return u.UseMoneyAsync(1); },
                            [](int before) { return before - 1; }};
// The expected value is the old one plus 4, so the argument is treated as a step and not as the
// new level: 3 must become 7.
constexpr FieldCheck kLevelMap{"TestSetLevelMapCurrentAync", &KorvexUser::LevelMapCurrent,
                               [](KorvexUser& u) { return u.SetLevelMapCurrentAsync(4); },
                               [](int before) { return before + 4; }};
// Used both for the call and for the expected value, so the two cannot drift apart.
constexpr int kHighRecord = 50;
// Compared with the value set.
constexpr FieldCheck kHighRecordCheck{"TestSetHighRecord", &KorvexUser::HightRecord,
                                      [](KorvexUser& u) { return u.SetHighRecordAsync(kHighRecord); },
                                      [](int) { return kHighRecord; }};
// This check and the lose check run the same operation with opposite flags, and each looks at its
// own counter.
constexpr FieldCheck kWin{"TestSetWin", &KorvexUser::Win, [](KorvexUser& u) { return u.SetWinLoseAsync(true); },
                          [](int before) { return before + 1; }};
constexpr FieldCheck kLose{"TestSetLose", &KorvexUser::Lose, [](KorvexUser& u) { return u.SetWinLoseAsync(false); },
                           [](int before) { return before + 1; }};
// A round after the token expired, in order; the lose check follows a wait of its own.
constexpr FieldCheck kRound[] = {kCoin, kExp, kMoney, kLevelMap, kHighRecordCheck, kWin};

}  // namespace

void from_json(const Json& j, JsonItem& item) {
    Take(j, "number1", item.number1);
    Take(j, "number2", item.number2);
}

void from_json(const Json& j, JsonArrItem& item) {
    Take(j, "level", item.level);
    Take(j, "hp", item.hp);
}

void from_json(const Json& j, Root& root) {
    Take(j, "number1", root.number1);
    Take(j, "number2", root.number2);
    // The sample value 999999999999 is above the 32-bit limit of 2147483647, hence the 64-bit
    // member here and for number4.
    Take(j, "number3", root.number3);
    Take(j, "number4", root.number4);
    Take(j, "number5", root.number5);
    Take(j, "str1", root.str1);
    Take(j, "str", root.str);
    Take(j, "isBool1", root.isBool1);
    Take(j, "isBool2", root.isBool2);
    Take(j, "jsonArr", root.jsonArr);
    Take(j, "numberArr", root.numberArr);
    Take(j, "strArr", root.strArr);
    Take(j, "jsonItem", root.jsonItem);
}

// The literals and element counts compared in TestGameConfig are tied to this text. Adding a
// fourth jsonArr entry here, for example, would fail that check until its expected size is changed
// as well.
const char* UnitTestIronsource::SelfCheckGameConfig() {
    return R"({
    "number1": 1,
    "number2": 2.2,
    "number3": 999999999999,
    "number4": -9999999999,
    "number5": -2.2,
    "str1": "abc",
    "str": "abc,abc,abc,abc,abc,abc,abc,abc,abc",
    "isBool1": true,
    "isBool2": false,
    "jsonArr": [{"level": 1, "hp": 100}, {"level": 2, "hp": 200}, {"level": 3, "hp": 300}],
    "numberArr": [1, 2],
    "strArr": ["a", "b", "c"],
    "jsonItem": {"number1": 1, "number2": 2.2}
})";
}

SelfCheckWaits SelfCheckWaits::Scaled(float scale) const {
    // Written as a negated comparison so that NaN, which compares false with everything, is turned
    // down together with zero and negative factors. An infinite factor would give a wait that
    // never ends.
    if (!(scale > 0) || !std::isfinite(scale)) return *this;
    // With the default waits, a scale of 0.5 gives 3 s and 1 s and leaves 30 s and 12 s as they
    // are. The values are positional, so they must follow the order of the struct's members.
    return {tokenExpirySeconds * scale, loseSeconds * scale, bannerSeconds, videoSeconds};
}

int UnitTestIronsource::FailCount() const {
    int n = 0;
    // The comparison adds 1 or 0. Notes are counted neither here nor in PassCount, so the two sums
    // can be less than the number of lines.
    for (const Line& line : lines_) n += line.kind == Kind::Fail;
    return n;
}

int UnitTestIronsource::PassCount() const {
    int n = 0;
    for (const Line& line : lines_) n += line.kind == Kind::Pass;
    return n;
}

// All notes, passes and fails end up here, which keeps the log, lines_ and the callback in the
// same order.
void UnitTestIronsource::Report(Kind kind, qb::LogLevel level, const std::string& text) {
    qb::Log::Write(level, text);
    lines_.push_back(Line{kind, level, text});
    // The callback receives a reference into lines_. A later push_back may move the elements, so a
    // listener that wants to keep the line must copy it.
    if (onLine) onLine(lines_.back());
}

void UnitTestIronsource::Note(const std::string& text) { Report(Kind::Note, qb::LogLevel::Info, text); }
void UnitTestIronsource::Pass(const std::string& text, qb::LogLevel level) { Report(Kind::Pass, level, text); }
void UnitTestIronsource::Fail(const std::string& text, qb::LogLevel level) { Report(Kind::Fail, level, text); }

// Runs the steps and turns a std::exception from any of them into a failed line, so awaiting this
// normally completes and the result is read from the counts. Lines from earlier steps stay in
// lines_, and the steps after the throw do not run.
qb::Task<void> UnitTestIronsource::Test() {
    try {
        co_await Steps();
    } catch (const std::exception& e) {
        Fail(std::string("Self-check ended by an error: ") + e.what());
    }
}

qb::Task<void> UnitTestIronsource::Steps() {
    // A clean start: the preferences with the encrypted store, whose loaded dictionary goes too.
    qb::Preferences::DeleteAll();
    DataSave::DeleteAll();

    // Three logins on purpose: one straight after the wipe, one with the token just obtained, and
    // one after that token has had time to expire.
    co_await TestLogin();
    Note("TestLogin with Token");
    co_await TestLogin();
    co_await WaitTokenExpiry();
    co_await TestLogin();

    co_await TestShowVideo(RewardAdsPosition::Normal);
    co_await TestShowVideo(RewardAdsPosition::Shop);
    co_await TestShowInterstitial();
    co_await TestBanner();
    co_await CheckField(kCoin);

    // Each round begins with its own expiry wait. With the default values the run has four such
    // waits of 6 s and two lose waits of 2 s, which makes 28 s.
    for (int round = 0; round < 2; ++round) co_await TestUserFieldsAfterExpiry();

    co_await TestSetData();
    co_await WaitTokenExpiry();
    co_await TestSetData();

    TestParseGameConfig();
    TestGameConfig();

    // These listeners capture nothing, so they may stay registered after this object is gone. They
    // write to the log directly, so their messages appear neither in lines_ nor in the counts.
    KorvexSupport::onInternetConnected().SetListener([] { qb::Log::Info("On Internet Conected Pass"); });
    KorvexSupport::onInternetDisconnected().SetListener([] { qb::Log::Info("On Internet Disconected Pass"); });
}

qb::Task<void> UnitTestIronsource::WaitTokenExpiry() {
    Note("TestLogin with Token Expried");
    co_await qb::Tasks::Delay(waits.tokenExpirySeconds, qb::TimeKind::Real);
}

qb::Task<void> UnitTestIronsource::TestUserFieldsAfterExpiry() {
    co_await WaitTokenExpiry();
    // The checks run one after another because each takes its starting value from the record its
    // predecessor left behind; overlapping changes would spoil the comparison.
    for (const FieldCheck& field : kRound) co_await CheckField(field);
    co_await qb::Tasks::Delay(waits.loseSeconds, qb::TimeKind::Real);
    co_await CheckField(kLose);
}

// `failLevel` changes how loudly a failure is logged, not whether it counts: a fail line at Info
// level still raises FailCount.
void UnitTestIronsource::Verdict(bool passed, const std::string& name, qb::LogLevel failLevel) {
    if (passed)
        Pass(name + " pass");
    else
        Fail(name + " fail", failLevel);
}

qb::Task<void> UnitTestIronsource::TestLogin() {
    KorvexResultRequest result = co_await KorvexSupport::LoginAsync();
    Verdict(result.isSuccess, "TestLogin");
}

qb::Task<void> UnitTestIronsource::TestShowVideo(RewardAdsPosition position) {
    // The network loads the next video only on the adapter's reload check: give it that long, then show.
    const float until = qb::Time::RealtimeSinceStartup() + waits.videoSeconds;
    std::function<bool()> ready = [until] {
        // Either condition ends the wait. After the deadline the video is requested anyway, and
        // the result of that request decides the check.
        return KorvexSupport::IsRewardedVideoAvailable() || qb::Time::RealtimeSinceStartup() >= until;
    };
    // The function and the task are named locals for the reason given in TestBanner.
    auto wait = qb::Tasks::WaitUntil(ready);
    co_await wait;
    KorvexResutlAds result = co_await KorvexSupport::ShowVideoRewardAsync(position);
    // The fail line does not name the position.
    if (result.isSuccess)
        Pass(std::string("TestShowVideo ") + ToString(position) + " pass");
    else
        Fail("TestShowVideo fali");
}

qb::Task<void> UnitTestIronsource::TestShowInterstitial() {
    const bool shown = co_await KorvexSupport::ShowInterstitialAdAsync();
    // An advert that was not shown is logged at Info level but is still a failure in the counts.
    Verdict(shown, "TestShowInterstitial", qb::LogLevel::Info);
}

qb::Task<void> UnitTestIronsource::TestBanner() {
    constexpr KorvexBannerPosition position = KorvexBannerPosition::BOTTOM;
    KorvexSupportIronsource* ads = KorvexSupportIronsource::Instance();
    // Read before ShowBanner, so that it describes the banner found on arrival and not the one
    // requested below.
    const bool alreadyLoaded = KorvexSupport::IsLoadBanner() && KorvexSupportIronsource::bannerPosition == position;
    // The outcome arrives through the adapter's banner hooks; the ones there before are put back afterwards.
    auto outcome = std::make_shared<std::optional<bool>>();
    std::function<void()> loadedBefore, failedBefore;
    // With a banner already loaded the method returns early, before the code that restores the
    // hooks, so they must not be replaced in that case. Without an adapter there is no hook to
    // set, and the wait runs to its deadline.
    if (ads && !alreadyLoaded) {
        loadedBefore = ads->bannerOnAdLoadedEvent;
        failedBefore = ads->bannerOnAdLoadFailedEvent;
        // The hook holds a share of `outcome` and its own copy of the earlier hook. It refers to
        // nothing in this coroutine's frame, so a late call finds valid data.
        ads->bannerOnAdLoadedEvent = [outcome, loadedBefore] {
            *outcome = true;
            // Passing the event on keeps whoever had set the earlier hook informed during the
            // check.
            if (loadedBefore) loadedBefore();
        };
        ads->bannerOnAdLoadFailedEvent = [outcome, failedBefore] {
            *outcome = false;
            if (failedBefore) failedBefore();
        };
    }
    // The hooks have to be in place by now, because an event raised during this call would
    // otherwise be missed.
    KorvexSupport::ShowBanner(position);
    if (alreadyLoaded) {
        Pass("LoadBanner pass");
        co_return;
    }
    const float until = qb::Time::RealtimeSinceStartup() + waits.bannerSeconds;
    // Named: GCC 12 destroys a temporary holding captures twice in a co_await expression.
    std::function<bool()> settled = [outcome, until] {
        // An empty optional means that no event has come yet, which keeps "still waiting" apart
        // from "load failed".
        return outcome->has_value() || qb::Time::RealtimeSinceStartup() >= until;
    };
    auto wait = qb::Tasks::WaitUntil(settled);
    co_await wait;
    // The adapter lives for the run; look it up again in case it went.
    if (KorvexSupportIronsource* now = KorvexSupportIronsource::Instance(); now && now == ads) {
        now->bannerOnAdLoadedEvent = loadedBefore;
        now->bannerOnAdLoadFailedEvent = failedBefore;
    }
    // If the deadline passed without an event, the optional is empty and counts as a failure.
    Verdict(outcome->value_or(false), "LoadBanner", qb::LogLevel::Info);
}

// Takes the operation as a task, so one routine serves both the field checks and the data check.
// On false the fail line is already written, and callers must not report again.
qb::Task<bool> UnitTestIronsource::Reread(qb::Task<KorvexResultRequest> change, const char* name) {
    const KorvexResultRequest result = co_await change;
    if (!result.isSuccess) {
        Fail(std::string(name) + " fail");
        co_return false;
    }
    const KorvexResultRequest reloaded = co_await KorvexLoginSupport::LoginAsync();
    static_cast<void>(reloaded);  // the comparison tells; an offline login reloads from the store
    co_return true;
}

// Reads the field, runs the change, logs in again and compares. The record is looked up afresh at
// each use instead of keeping a reference across the login.
qb::Task<void> UnitTestIronsource::CheckField(const FieldCheck& check) {
    // Must come before the change is started, since the expected value is worked out from it.
    const int before = (CurrentUser().*check.field)();
    const bool reread = co_await Reread(check.change(CurrentUser()), check.name);
    if (reread) Verdict((CurrentUser().*check.field)() == check.expected(before), check.name);
}

qb::Task<void> UnitTestIronsource::TestSetData() {
    const std::string data = Json{{"data", "abc"}}.dump(4);
    const bool reread = co_await Reread(CurrentUser().SaveDataAsync(data), "TestSetData");
    if (!reread) co_return;
    // The last argument turns parse exceptions off: unreadable text gives a discarded value, which
    // is not an object, so the check fails without ending the run. Comparing parsed values also
    // makes the indentation of the saved text irrelevant.
    const Json read = Json::parse(CurrentUser().GetData(), nullptr, false);
    // The order matters: on a const object, operator[] requires the key to exist, so contains has
    // to be asked first.
    Verdict(read.is_object() && read.contains("data") && read["data"] == "abc", "TestSetData");
}

// Passes as soon as the configuration converts to a Root; the values themselves are compared in
// TestGameConfig.
void UnitTestIronsource::TestParseGameConfig() {
    Verdict(CurrentUser().ParseGameConfigToObject<Root>().has_value(), "ParseGameConfigToObject");
}

void UnitTestIronsource::TestGameConfig() {
    // Holding one reference is fine here because nothing is awaited, so no login can run between
    // the checks.
    KorvexUser& user = CurrentUser();
    // Writes one line per key, so a wrong value does not keep the remaining keys from being
    // checked.
    auto check = [this](const char* key, bool passed) { Verdict(passed, std::string("GameConfig ") + key); };
    check("number1", user.GetConfig<std::int32_t>("number1") == 1);
    // Exact equality works because the text 2.2 and the literal 2.2 round to the same double.
    // Reading it through a float would break the match.
    check("number2", user.GetConfig<double>("number2") == 2.2);
    check("number3", user.GetConfig<std::int64_t>("number3") == 999999999999);
    check("number4", user.GetConfig<std::int64_t>("number4") == -9999999999);
    check("number5", user.GetConfig<double>("number5") == -2.2);
    check("str1", user.GetConfig<std::string>("str1") == "abc");
    check("str", user.GetConfig<std::string>("str") == "abc,abc,abc,abc,abc,abc,abc,abc,abc");
    check("isBool1", user.GetConfig<bool>("isBool1"));
    check("isBool2", !user.GetConfig<bool>("isBool2"));
    // For the three arrays only the number of elements is compared, not their contents.
    check("jsonArr", user.GetConfig<std::vector<JsonArrItem>>("jsonArr").size() == 3);
    check("numberArr", user.GetConfig<std::vector<std::int32_t>>("numberArr").size() == 2);
    check("strArr", user.GetConfig<std::vector<std::string>>("strArr").size() == 3);
    check("jsonItem", user.GetConfig<JsonItem>("jsonItem").number1 == 1);
}

}  // namespace korvex
