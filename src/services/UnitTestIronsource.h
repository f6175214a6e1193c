// UnitTestIronsource: the services SDK's scripted self-check. It logs in, plays the adverts, updates every
// field of the user record and reads the game configuration against the backend in a fixed order, logging a
// pass or fail line per check:
//
//   UnitTestIronsource check;
//   co_await check.Test();                 the whole run (about 28 s of real-time waits besides the calls)
//   if (check.FailCount() > 0) ...         check.Lines() holds every line in order
//
// The run wipes the preferences and the encrypted store (memory and file) first and replaces the facade's
// connectivity callbacks at its end, so it belongs in a program mode of its own with a sandbox data folder,
// never inside a running game. Each check reads the fresh record after a new login; the run goes on after a
// failed check, and an exception ends it at that step (logged, counted as a failure).
// A rewarded-video check waits up to `waits.videoSeconds` for a video to load first.
// The banner check passes at once when a banner is already loaded at the bottom, else waits for the banner's
// loaded or load-failed event up to `waits.bannerSeconds` of real time.
// Waits are real time on the engine's clock (a manual clock in tests); `waits` holds the real ones unless
// changed (shorter ones only for a backend whose tokens live shorter). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/tasks/Task.h"
#include "services/KorvexEnums.h"
#include "services/KorvexResultRequest.h"

namespace korvex {

// The configuration records the checks read.
struct JsonItem {
    std::int32_t number1 = 0;
    double number2 = 0;
};
struct JsonArrItem {
    std::int32_t level = 0;
    std::int32_t hp = 0;
};
struct Root {
    std::int32_t number1 = 0;
    double number2 = 0;
    std::int64_t number3 = 0;
    std::int64_t number4 = 0;
    double number5 = 0;
    std::string str1;
    std::string str;
    bool isBool1 = false;
    bool isBool2 = false;
    std::vector<JsonArrItem> jsonArr;
    std::vector<std::int32_t> numberArr;
    std::vector<std::string> strArr;
    JsonItem jsonItem;
};
// Members absent from the object keep their defaults; a member of the wrong kind throws.
void from_json(const nlohmann::ordered_json& j, JsonItem& item);
void from_json(const nlohmann::ordered_json& j, JsonArrItem& item);
void from_json(const nlohmann::ordered_json& j, Root& root);

// The scripted run's real-time waits and limits, in seconds.
struct SelfCheckWaits {
    float tokenExpirySeconds = 6.0f;  // each wait for the held token to expire
    float loseSeconds = 2.0f;         // before the lose check
    float bannerSeconds = 30.0f;      // longest wait for the banner's outcome
    float videoSeconds = 12.0f;       // longest wait for a rewarded video to load before its check shows it anyway

    // The two fixed waits times `scale` (a positive finite factor; anything else keeps them). The limits stay:
    // a passing run never waits them out, and a video or banner may need all of them.
    SelfCheckWaits Scaled(float scale) const;
};

class UnitTestIronsource {
public:
    enum class Kind { Note, Pass, Fail };
    struct Line {
        Kind kind = Kind::Note;
        qb::LogLevel level = qb::LogLevel::Info;
        std::string text;
    };

    // The game configuration on which every configuration check passes (JSON object text).
    static const char* SelfCheckGameConfig();

    // The scripted run.
    qb::Task<void> Test();
    // The configuration checks alone, on the logged-in user record (throws without one).
    void TestGameConfig();

    const std::vector<Line>& Lines() const { return lines_; }
    int FailCount() const;
    int PassCount() const;
    // Called with every line as it is logged (the program prints them).
    std::function<void(const Line&)> onLine;
    // The run's waits; set before Test.
    SelfCheckWaits waits;
    // One user-field check of the run (the table is in the source).
    struct FieldCheck;

private:
    void Note(const std::string& text);
    void Pass(const std::string& text, qb::LogLevel level = qb::LogLevel::Info);
    void Fail(const std::string& text, qb::LogLevel level = qb::LogLevel::Error);
    void Report(Kind kind, qb::LogLevel level, const std::string& text);

    // The pass line (`name` + " pass") or the fail line (`name` + " fail") at `failLevel`.
    void Verdict(bool passed, const std::string& name, qb::LogLevel failLevel = qb::LogLevel::Error);

    qb::Task<void> Steps();
    qb::Task<void> WaitTokenExpiry();
    qb::Task<void> TestLogin();
    qb::Task<void> TestShowVideo(RewardAdsPosition position);
    qb::Task<void> TestShowInterstitial();
    qb::Task<void> TestBanner();
    // Awaits a record change; when it went through, logs in again so the record is read back. False, with
    // `name`'s fail line logged, when it was refused.
    qb::Task<bool> Reread(qb::Task<KorvexResultRequest> change, const char* name);
    qb::Task<void> CheckField(const FieldCheck& check);
    qb::Task<void> TestUserFieldsAfterExpiry();
    qb::Task<void> TestSetData();
    void TestParseGameConfig();

    std::vector<Line> lines_;
};

}  // namespace korvex
