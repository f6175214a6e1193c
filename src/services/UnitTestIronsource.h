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
// A rewarded-video check waits up to VideoWaitSeconds for a video to load first.
// The banner check passes at once when a banner is already loaded at the bottom, else waits for the banner's
// loaded or load-failed event up to BannerWaitSeconds of real time.
// Waits are real time on the engine's clock (a manual clock in tests). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/tasks/Task.h"
#include "services/KorvexEnums.h"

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

class UnitTestIronsource {
public:
    enum class Kind { Note, Pass, Fail };
    struct Line {
        Kind kind = Kind::Note;
        qb::LogLevel level = qb::LogLevel::Info;
        std::string text;
    };

    static constexpr float TokenExpiryWaitSeconds = 6.0f;
    static constexpr float LoseWaitSeconds = 2.0f;
    static constexpr float BannerWaitSeconds = 30.0f;
    // Longest real-time wait for a rewarded video to load before its check shows it anyway.
    static constexpr float VideoWaitSeconds = 12.0f;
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

private:
    void Note(const std::string& text);
    void Pass(const std::string& text, qb::LogLevel level = qb::LogLevel::Info);
    void Fail(const std::string& text, qb::LogLevel level = qb::LogLevel::Error);
    void Report(Kind kind, qb::LogLevel level, const std::string& text);

    qb::Task<void> Steps();
    qb::Task<void> TestLogin();
    qb::Task<void> TestShowVideo(RewardAdsPosition position);
    qb::Task<void> TestShowInterstitial();
    qb::Task<void> TestBanner();
    qb::Task<void> TestAddCoin();
    qb::Task<void> TestAddExp();
    qb::Task<void> TestUseMoney();
    qb::Task<void> TestSetLevelMapCurrent();
    qb::Task<void> TestSetHighRecord();
    qb::Task<void> TestSetWin();
    qb::Task<void> TestSetLose();
    qb::Task<void> TestSetData();
    qb::Task<void> TestUserFieldsAfterExpiry();
    void TestParseGameConfig();

    std::vector<Line> lines_;
};

}  // namespace korvex
