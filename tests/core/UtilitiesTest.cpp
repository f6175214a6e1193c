// Tests of Utilities and DateTime: stamps and days, the device identifier, the save path, texts and math.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cctype>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/Hardware.h"
#include "platform/device/Locale.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"
#include "support/ZoneScope.h"

namespace quorble {

// Checks the general helpers against tables of inputs and expected results: time stamps and
// calendar days, the device identifier and save path, duration and version texts, math and
// containers. This printer lets the test framework show a DateTime as text in failure messages,
// and it sits in the type's namespace so that argument-dependent lookup finds it. Log lines are
// captured by a fixture and asserted on. The device tests swap global services for scripted ones
// and clear the helpers' caches to imitate a restart, so set-up and tear-down must stay paired.
inline void PrintTo(const DateTime& value, std::ostream* os) { *os << value.ToString(); }

namespace {

// Stores the fields exactly as given without normalising them, so tests can also build dates that
// do not exist, such as month 13 or day 0.
DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
              DateTimeKind kind = DateTimeKind::Utc) {
    return DateTime{year, month, day, hour, minute, second, millisecond, kind};
}

// Captures the log so expected lines are asserted on and nothing is printed.
class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { qb::Log::AddSink(&log_); }
    // The log holds a pointer to a member of this fixture, so it has to be detached before the
    // fixture is destroyed.
    void TearDown() override { qb::Log::RemoveSink(&log_); }
    qb::CaptureLogSink log_;
};

// --- Time stamps and calendar days ---

TEST_F(UtilitiesTest, UnixTimestampToDateTimeReadsMillisecondsFrom1970Utc) {
    struct Case {
        std::int64_t stamp;
        DateTime expected;
    };
    // Covers both sides of the epoch, a leap day and the two ends of the range. The stamp -1 must
    // land in the last millisecond of 1969, so days are rounded down rather than toward zero.
    // 1,709,337,601,000 is 19,784 whole days plus one second, hence 00:00:01 on 2 March 2024.
    const Case cases[] = {
        {0, Make(1970, 1, 1)},
        {-1, Make(1969, 12, 31, 23, 59, 59, 999)},
        {86'399'999, Make(1970, 1, 1, 23, 59, 59, 999)},
        {951'782'400'000, Make(2000, 2, 29)},
        {1'709'337'601'000, Make(2024, 3, 2, 0, 0, 1)},
        {1'709'337'599'123, Make(2024, 3, 1, 23, 59, 59, 123)},
        {DateTime::MinUnixMilliseconds, Make(1, 1, 1)},
        {DateTime::MaxUnixMilliseconds, Make(9999, 12, 31, 23, 59, 59, 999)},
    };
    for (const Case& c : cases) {
        DateTime value = Utilities::UnixTimestampToDateTime(c.stamp);
        EXPECT_EQ(value, c.expected) << c.stamp;
        EXPECT_EQ(value.kind, DateTimeKind::Utc);
        EXPECT_TRUE(value.IsValid()) << c.stamp;
        // The way back must give the same stamp, so the conversion loses nothing, even before 1970
        // and at the limits.
        EXPECT_EQ(value.ToUnixMilliseconds(), c.stamp);
    }
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(UtilitiesTest, HostileStampsAreClampedAndLogged) {
    // A stored stamp may be anything; the calendar must stay valid and nothing may overflow.
    DateTime high = Utilities::UnixTimestampToDateTime(std::numeric_limits<std::int64_t>::max());
    DateTime low = Utilities::UnixTimestampToDateTime(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(high, Make(9999, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(low, Make(1, 1, 1));
    // One warning for each of the two clamped stamps.
    EXPECT_EQ(log_.Count(qb::LogLevel::Warning, "lies outside the years 1 to 9999"), 2);
}

TEST_F(UtilitiesTest, GetUnixTimestampFollowsTheSystemClockAndNeverGoesBack) {
    using namespace std::chrono;
    // The clock is read directly before and after the helper calls, so their results can be
    // bounded without knowing the exact time. This assumes that the system clock is not set back
    // during the test.
    std::int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::int64_t first = Utilities::GetUnixTimestamp();
    std::int64_t second = Utilities::GetUnixTimestamp();
    std::int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, first);
    EXPECT_LE(first, second);
    EXPECT_LE(second, after);

    std::int64_t stampBefore = Utilities::GetUnixTimestamp();
    DateTime now = Utilities::GetCurrentTime();
    DateTime today = Utilities::GetCurrentDate();
    std::int64_t stampAfter = Utilities::GetUnixTimestamp();
    EXPECT_EQ(now.kind, DateTimeKind::Utc);
    EXPECT_LE(stampBefore, now.ToUnixMilliseconds());
    EXPECT_LE(now.ToUnixMilliseconds(), stampAfter);
    EXPECT_EQ(today, today.Date());
    EXPECT_EQ(today.kind, DateTimeKind::Utc);
    constexpr std::int64_t day = 86'400'000;
    // Dividing and multiplying by the day length cuts off the time of day. Bounding today's
    // midnight from both sides keeps the check valid when midnight passes between the readings.
    EXPECT_LE(stampBefore / day * day, today.ToUnixMilliseconds());
    EXPECT_LE(today.ToUnixMilliseconds(), stampAfter / day * day);
}

TEST_F(UtilitiesTest, IsNewDayComparesCalendarDatesAsTheyStand) {
    struct Case {
        DateTime current;
        DateTime compare;
        bool expected;
    };
    const Case cases[] = {
        {Make(2024, 3, 2, 0, 0, 1), Make(2024, 3, 1, 23, 59, 59), true},
        {Make(2024, 3, 1, 23, 59, 59), Make(2024, 3, 1, 0, 0, 0), false},  // same date, later hour
        {Make(2024, 3, 1, 0, 0, 0), Make(2024, 3, 1, 23, 0, 0), false},    // same date, earlier hour
        {Make(2024, 2, 29, 12), Make(2024, 3, 1, 12), false},              // earlier date
        {Make(2024, 1, 1), Make(2023, 12, 31, 23, 59, 59, 999), true},     // across a year
        {Make(2024, 4, 1), Make(2024, 3, 31), true},                       // across a month
        {Make(2023, 12, 31), Make(2024, 1, 1), false},
        // A local date against a UTC date: fields compared without conversion.
        {Make(2024, 3, 2, 0, 30, 0, 0, DateTimeKind::Local), Make(2024, 3, 1, 23, 30), true},
        {Make(2024, 3, 1, 23, 30, 0, 0, DateTimeKind::Local), Make(2024, 3, 1, 1, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::IsNewDay(c.current, c.compare), c.expected)
            << c.current.ToString() << " vs " << c.compare.ToString();
}

TEST_F(UtilitiesTest, EpochSecondsAndDeltas) {
    EXPECT_EQ(Utilities::FromEpochTime(0), Make(1970, 1, 1));
    EXPECT_EQ(Utilities::FromEpochTime(1'709'337'601), Make(2024, 3, 2, 0, 0, 1));
    EXPECT_EQ(Utilities::FromEpochTime(-86'400), Make(1969, 12, 31));
    // 1.999 s after the epoch gives 1: the fraction is dropped, not rounded.
    EXPECT_EQ(Utilities::ToEpochTime(Make(1970, 1, 1, 0, 0, 1, 999)), 1);
    // The fraction is cut off toward zero, also before 1970.
    EXPECT_EQ(Utilities::ToEpochTime(Make(1969, 12, 31, 23, 59, 59, 500)), 0);
    // This moment is -1.5 s from the epoch and gives -1. Rounding down would give -2.
    EXPECT_EQ(Utilities::ToEpochTime(Make(1969, 12, 31, 23, 59, 58, 500)), -1);
    // The zone marker plays no part.
    EXPECT_EQ(Utilities::ToEpochTime(Make(2024, 3, 2, 0, 0, 1, 0, DateTimeKind::Local)), 1'709'337'601);

    using std::chrono::milliseconds;
    // The delta is the second stamp minus the first, so swapped arguments give a negative
    // duration.
    EXPECT_EQ(Utilities::GetTimestampDeltaTime(1000, 4500), milliseconds(3500));
    EXPECT_EQ(Utilities::GetTimestampDeltaTime(5000, 1000), milliseconds(-4000));
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The true difference needs more than 64 bits, so the result stops at the largest value, and
    // at the smallest one for the reverse order.
    EXPECT_EQ(Utilities::GetTimestampDeltaTime(min, max), milliseconds(max));
    EXPECT_EQ(Utilities::GetTimestampDeltaTime(max, min), milliseconds(min));
}

TEST_F(UtilitiesTest, CurrentTimeSinceYearOneInMillisecondsAndSeconds) {
    // Unix milliseconds plus the milliseconds from 0001-01-01 to 1970-01-01.
    constexpr double offset = -static_cast<double>(DateTime::MinUnixMilliseconds);
    const double before = static_cast<double>(Utilities::GetUnixTimestamp()) + offset;
    const double milliseconds = Utilities::GetCurrentTimeMillisecond();
    const double seconds = Utilities::GetCurrentTimeSecond();
    const double after = static_cast<double>(Utilities::GetUnixTimestamp() + 1) + offset;
    EXPECT_LE(before, milliseconds);
    EXPECT_LE(milliseconds, after);
    EXPECT_LE(before / 1000.0, seconds);
    EXPECT_LE(seconds, after / 1000.0);
}

TEST(UtilitiesDateTimeTest, FieldsRollOverAndValidityIsChecked) {
    // Out-of-range fields carry over during conversion: month 13 of 2023 is January 2024, day 0 of
    // March is the last day of February, and hour 24 is the next midnight.
    EXPECT_EQ(Make(2023, 13, 1).ToUnixMilliseconds(), Make(2024, 1, 1).ToUnixMilliseconds());
    EXPECT_EQ(Make(2024, 3, 0).ToUnixMilliseconds(), Make(2024, 2, 29).ToUnixMilliseconds());
    EXPECT_EQ(Make(2024, 3, 1, 24).ToUnixMilliseconds(), Make(2024, 3, 2).ToUnixMilliseconds());
    EXPECT_TRUE(Make(2024, 2, 29).IsValid());
    // Validity is stricter than conversion. A date such as 29 February 2023 still converts by
    // rolling over, but it does not count as a real calendar date.
    EXPECT_FALSE(Make(2023, 2, 29).IsValid());
    EXPECT_FALSE(Make(2024, 13, 1).IsValid());
    EXPECT_FALSE(Make(2024, 1, 1, 24).IsValid());
    EXPECT_FALSE(Make(0, 1, 1).IsValid());
    EXPECT_EQ(Make(2024, 3, 2, 4, 5, 6, 7).ToString(), "2024-03-02 04:05:06.007 UTC");
    // Equality and order ignore the marker.
    EXPECT_EQ(Make(2024, 3, 2, 10, 0, 0, 0, DateTimeKind::Local), Make(2024, 3, 2, 10));
    // A single millisecond is enough to decide the order.
    EXPECT_LT(Make(2024, 3, 2, 10), Make(2024, 3, 2, 10, 0, 0, 1));
}

TEST(UtilitiesLocalTimeTest, LocalNowIsTheDeviceZonesCalendarTime) {
    // POSIX zone text: five and a half hours east of UTC, no daylight saving.
    qb::test::ZoneScope zone("QBT-5:30");
    // 330 minutes of 60,000 ms each, which is 19,800,000 ms.
    constexpr std::int64_t offset = (5 * 60 + 30) * 60'000;
    std::int64_t before = Utilities::GetUnixTimestamp();
    DateTime local = DateTime::LocalNow();
    std::int64_t after = Utilities::GetUnixTimestamp();
    EXPECT_EQ(local.kind, DateTimeKind::Local);
    EXPECT_TRUE(local.IsValid());
    // ToUnixMilliseconds reads the fields as if they were UTC, so a local time comes out larger
    // than the real stamp by exactly the zone offset.
    EXPECT_LE(before + offset, local.ToUnixMilliseconds());
    EXPECT_LE(local.ToUnixMilliseconds(), after + offset);
}

// --- Device identifier and save path ---

class ScriptedAdvertisingId final : public qb::AdvertisingIdProvider {
public:
    std::string GetAdvertisingId() override {
        // Counted before the possible throw, so a failed request counts as a request too.
        ++calls;
        if (fail) throw std::runtime_error("play services missing");
        return id;
    }
    // Empty unless a test fills it in, and the identifier lookup treats that as having no
    // advertising id.
    std::string id;
    bool fail = false;
    int calls = 0;
};

// Replaces the process-wide services the helpers read: a temporary data folder, preferences held
// in memory, a scripted advertising id and a fixed platform id. Each test thus starts as a fresh
// install and leaves the machine's real settings alone.
class UtilitiesDeviceTest : public UtilitiesTest {
protected:
    void SetUp() override {
        UtilitiesTest::SetUp();
        qb::DataFolder::SetPath(folder_.Path());
        qb::Preferences::UseMemory();
        qb::Preferences::DeleteAll();
        qb::Device::SetAdvertisingIdProvider(&advertising_);
        qb::Device::OverrideUniqueIdentifier("platform-id-1");
        // The helpers remember what they read, so values cached by an earlier test must go before
        // the first call sees the replacements made above.
        Utilities::ResetCachesForTests();
    }
    void TearDown() override {
        Utilities::ResetCachesForTests();
        // The provider is a member of this fixture, so the device layer must let go of the pointer
        // before the fixture is destroyed.
        qb::Device::SetAdvertisingIdProvider(nullptr);
        qb::Device::OverrideUniqueIdentifier("");
        qb::DataFolder::Reset();
        UtilitiesTest::TearDown();
    }
    // What a later start of the program sees: the preferences stay, the caches are gone.
    void Restart() { Utilities::ResetCachesForTests(); }

    qb::test::TempFolder folder_;
    ScriptedAdvertisingId advertising_;
};

TEST_F(UtilitiesDeviceTest, FreshInstallStoresTheAdvertisingIdAndKeepsIt) {
    advertising_.id = "ad-123";
    EXPECT_EQ(Utilities::GetUDID(), "ad-123");
    EXPECT_EQ(qb::Preferences::GetString("didu"), "ad-123");
    EXPECT_EQ(Utilities::GetUDID(), "ad-123");
    // The second call above was answered without asking the provider again.
    EXPECT_EQ(advertising_.calls, 1);

    // A later run returns the stored text without asking again, even when the advertising id changed.
    Restart();
    advertising_.id = "ad-999";
    EXPECT_EQ(Utilities::GetUDID(), "ad-123");
    EXPECT_EQ(advertising_.calls, 1);
}

TEST_F(UtilitiesDeviceTest, WithoutAnAdvertisingIdThePlatformIdIsStored) {
    // No advertising id is scripted in this test, so the lookup falls through to the platform's
    // identifier.
    EXPECT_EQ(Utilities::GetUDID(), "platform-id-1");
    EXPECT_EQ(qb::Preferences::GetString("didu"), "platform-id-1");
    Restart();
    qb::Device::OverrideUniqueIdentifier("platform-id-2");
    // The identifier stored in the first run wins over the changed platform id, so a player keeps
    // one identity across starts.
    EXPECT_EQ(Utilities::GetUDID(), "platform-id-1");
}

TEST_F(UtilitiesDeviceTest, AFailingAdvertisingIdReadsAsNone) {
    advertising_.fail = true;
    EXPECT_EQ(Utilities::GetAndroidAdvertiserId(), "");
    // The exception stays inside the helper; its text survives only in this warning, and the
    // caller gets an empty id.
    EXPECT_TRUE(log_.Contains(qb::LogLevel::Warning, "play services missing"));
    EXPECT_EQ(Utilities::GetUDID(), "platform-id-1");
}

TEST_F(UtilitiesDeviceTest, AStoredIdentifierWinsAndAnEmptyOneIsReplaced) {
    qb::Preferences::SetString("didu", "kept-from-last-year");
    advertising_.id = "ad-123";
    EXPECT_EQ(Utilities::GetUDID(), "kept-from-last-year");
    // The stored value is looked up first, so the advertising id is not even requested.
    EXPECT_EQ(advertising_.calls, 0);

    // Without clearing the cache the next call would return the remembered text and never look at
    // the emptied preference.
    Restart();
    qb::Preferences::SetString("didu", "");
    EXPECT_EQ(Utilities::GetUDID(), "ad-123");
    EXPECT_EQ(qb::Preferences::GetString("didu"), "ad-123");
}

TEST_F(UtilitiesDeviceTest, NoIdentifierAnywhereGivesAGeneratedOne) {
    // The platform id is handed over as a function, so this counter can show whether it was asked
    // for at all. The counter is captured by reference to be shared between the functions, the id
    // by copy because the returned function outlives the parameter.
    int platformReads = 0;
    auto platform = [&](std::string id) {
        return [&platformReads, id] {
            ++platformReads;
            return id;
        };
    };
    EXPECT_EQ(utilities_detail::ChooseDeviceIdentifier("ad", platform("pf")), "ad");
    EXPECT_EQ(platformReads, 0);  // the platform is not asked when the advertising id is there
    EXPECT_EQ(utilities_detail::ChooseDeviceIdentifier("", platform("pf")), "pf");
    EXPECT_EQ(platformReads, 1);
    EXPECT_TRUE(log_.Lines().empty());

    // With neither source giving an id, each call makes up a new one. Keeping it stable is not the
    // job of this function.
    std::string first = utilities_detail::ChooseDeviceIdentifier("", platform(""));
    std::string second = utilities_detail::ChooseDeviceIdentifier("", platform(""));
    // GUID shape: 8-4-4-4-12 lower-case hex, version 4.
    auto guidShaped = [](const std::string& id) {
        // 32 hex digits plus four dashes make 36 characters. Index 14 is the first character of
        // the third group, where a GUID carries its version.
        if (id.size() != 36 || id[14] != '4') return false;
        for (std::size_t i = 0; i < id.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Dashes must stand at these four places and nowhere else, so the comparison fails for
            // a missing dash as well as for a stray one.
            if (dash != (id[i] == '-')) return false;
            // The cast is needed because isxdigit is undefined for negative char values.
            if (!dash && !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
        }
        return true;
    };
    EXPECT_TRUE(guidShaped(first)) << first;
    EXPECT_TRUE(guidShaped(second)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(log_.Count(qb::LogLevel::Warning, "using a generated device identifier"), 2);
}

TEST_F(UtilitiesDeviceTest, SavePathIsTheDataFolderWithASlashReadOnce) {
    // The generic form uses forward slashes on every platform, so the expected text does not
    // depend on the system's separator.
    std::string expected = folder_.Path().generic_string() + "/";
    EXPECT_EQ(Utilities::GetSavePath(), expected);
    qb::DataFolder::SetPath(folder_.Path() / "elsewhere");
    // The path was cached by the first call, so moving the data folder has no effect until the
    // caches are cleared.
    EXPECT_EQ(Utilities::GetSavePath(), expected);
    Restart();
    EXPECT_EQ(Utilities::GetSavePath(), (folder_.Path() / "elsewhere").generic_string() + "/");
}

// --- Duration texts ---

TEST(UtilitiesTextTest, TimeFormatRoundsUpToWholeSeconds) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {3661.2, "01:01:02"}, {0, "00:00:00"},     {59.01, "00:01:00"},
        {86399, "23:59:59"},  {90000, "25:00:00"}, {std::nan(""), "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::TimeFormat(c.seconds), c.expected) << c.seconds;
    EXPECT_EQ(Utilities::TimeFormat(3661.2f), "01:01:02");
}

TEST(UtilitiesTextTest, SecondsToTimeAgoPicksTheLargestUnit) {
    struct Case {
        double seconds;
        bool isShort;
        const char* expected;
    };
    // Months count 30 days and years 365. Years, months and days each come from the whole day
    // count, not from what the larger unit leaves: 365 days are 12 months and 5 days, so the
    // months wrap to 0 and the text is "1y 0m 5d". Likewise 820 days give 2 years, 27 months
    // wrapped to 3, and 10 days. The short form drops the last unit of the longer texts.
    const Case cases[] = {
        {59, false, "59s"},
        {0, false, "0s"},
        {58.2, true, "59s"},
        {59.2, false, "1m "},  // rounded up to a whole minute
        {120, true, "2m "},    // zero seconds leave the trailing space
        {125, false, "2m 5s"},
        {3600, true, "1h 0m"},
        {3600, false, "1h 0m 0s"},
        {3 * 3600 + 7 * 60 + 9, false, "3h 7m 9s"},
        {86400 + 3600 + 60, false, "1d 1h 1m"},
        {86400 + 3600 + 60, true, "1d 1h"},
        {2'592'000, false, "1m 0d 0h"},
        {2'592'000 + 2 * 86400 + 5 * 3600, true, "1m 2d"},
        {31'536'000, false, "1y 0m 5d"},
        {31'536'000, true, "1y 0m"},
        {2 * 31'536'000 + 3 * 2'592'000, false, "2y 3m 10d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::SecondsToTimeAgo(c.seconds, c.isShort), c.expected) << c.seconds << " " << c.isShort;
}

TEST_F(UtilitiesTest, GetVersionNumberWeighsPartsByPowersOfTen) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"1.2.3", 123}, {"1.10.0", 200}, {"7", 7}, {"0.1.0", 10}, {"2.0", 20}, {" 1 . 2 ", 12}};
    for (const Case& c : cases) EXPECT_EQ(Utilities::GetVersionNumber(c.text), c.expected) << c.text;
    EXPECT_TRUE(log_.Lines().empty());

    const char* bad[] = {
        "", "1..2", "1.x.3", "1.2.3-beta", "99999999999", "3000000000.0", "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1"};
    for (const char* text : bad) {
        log_.Clear();
        EXPECT_EQ(Utilities::GetVersionNumber(text), 0) << text;
        EXPECT_EQ(log_.Count(qb::LogLevel::Error, "does not read as a version number"), 1) << text;
    }
}

TEST_F(UtilitiesTest, TheApplicationVersionNumberIsComputedFromTheProjectVersion) {
    Utilities::ResetCachesForTests();
    EXPECT_EQ(Utilities::ApplicationVersion, "0.1.0");
    // Version 0.1.0 weighs 0 + 10 + 0. The repeated call must give the same number once the first
    // has filled the cache.
    EXPECT_EQ(Utilities::GetVersionNumber(), 10);
    EXPECT_EQ(Utilities::GetVersionNumber(), 10);
}

TEST(UtilitiesTextTest, GetUrlFilenameTakesTheLastPathPart) {
    struct Case {
        const char* url;
        std::optional<std::string> expected;
    };
    // No slash in the path gives no value at all, while a trailing slash gives an empty name, so
    // callers can tell the two apart. In "file.png?x=/y" the only slash belongs to the query and
    // does not count.
    const Case cases[] = {
        {"https://cdn.example.com/maps/arena_3.bundle?v=12", "arena_3.bundle"},
        {"https://cdn.example.com/a/b/c.png", "c.png"},
        {"https://cdn.example.com/folder/", ""},
        {"a/b?c/d", "b"},  // the query is cut before the last "/" is looked for
        {"file.png", std::nullopt},
        {"file.png?x=/y", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::GetUrlFilename(c.url), c.expected) << c.url;
}

// --- Math and geometry ---

TEST(UtilitiesMathTest, LerpAndNormalizeFloat) {
    EXPECT_FLOAT_EQ(Utilities::Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Utilities::Lerp(0, 10, 1.5f), 15.0f);  // not clamped
    EXPECT_FLOAT_EQ(Utilities::Lerp(2, 4, -0.5f), 1.0f);

    struct Case {
        float value;
        int decimals;
        float expected;
    };
    const Case cases[] = {
        {1.23456f, 2, 1.23f}, {0.125f, 2, 0.12f}, {0.375f, 2, 0.38f},     {2.5f, 0, 2.0f},
        {3.5f, 0, 4.0f},      {-1.25f, 1, -1.2f}, {1234.5f, -2, 1200.0f}, {1e30f, 10, 1e30f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Utilities::NormalizeFloat(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

TEST(UtilitiesMathTest, AnglesAreSignedAboutTheirAxis) {
    const qb::Vector3 forward(0, 0, 1), right(1, 0, 0), back(0, 0, -1), up(0, 1, 0);
    EXPECT_NEAR(Utilities::AngleInDeg(forward, right), 90.0f, 1e-4f);  // a positive turn goes forward to right
    EXPECT_NEAR(Utilities::AngleInDeg(right, forward), -90.0f, 1e-4f);
    // Opposite directions are half a turn apart either way, so the sign is not fixed and only the
    // size is checked.
    EXPECT_NEAR(std::abs(Utilities::AngleInDeg(forward, back)), 180.0f, 1e-3f);
    EXPECT_NEAR(Utilities::AngleInDeg(forward, forward), 0.0f, 1e-4f);
    EXPECT_NEAR(Utilities::AngleInDeg(forward, qb::Vector3(-1, 0, 1)), -45.0f, 1e-3f);
    // The same turn with the axis passed explicitly; mirroring the target direction flips the
    // sign.
    EXPECT_NEAR(Utilities::SignedAngleBetween(up, forward, right), 90.0f, 1e-4f);
    EXPECT_NEAR(Utilities::SignedAngleBetween(up, forward, -right), -90.0f, 1e-4f);
}

TEST(UtilitiesMathTest, TrajectoryForceLandsOnLevelTargetsAtTheGivenElevation) {
    const qb::Vector3 gravity(0, -9.81f, 0);
    struct Case {
        qb::Vector3 start;
        qb::Vector3 end;
        float angle;
    };
    // Start and end share the same height in each case, as the landing check below requires. The
    // second covers 6 and 8 units sideways, a distance of 10, so the velocity must be split
    // correctly over x and z.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 45},
        {{1, 2, 3}, {-5, 2, 11}, 30},
        {{0, 0, 0}, {0, 0, -4}, 60},
    };
    for (const Case& c : cases) {
        qb::Vector3 v = Utilities::TrajectoryForce(c.start, c.end, c.angle, gravity);
        float horizontalSpeed = std::sqrt(v.x * v.x + v.z * v.z);
        // Recovers the launch elevation from the velocity, so a result that hits the target at a
        // different angle fails as well.
        EXPECT_NEAR(std::atan2(v.y, horizontalSpeed) * qb::math::Rad2Deg, c.angle, 1e-3f);
        // Back at launch height after 2·vy/g seconds, which must be over the target.
        float flight = 2 * v.y / 9.81f;
        // For 10 units at 45 degrees the speed is about 9.90, with 7.00 upward and 7.00 sideways.
        // The flight then takes about 1.43 s, which covers the 10 units.
        EXPECT_NEAR(c.start.x + v.x * flight, c.end.x, 1e-3f);
        EXPECT_NEAR(c.start.z + v.z * flight, c.end.z, 1e-3f);
    }
    // The 2D form in the x/y plane, with the magnitude given.
    qb::Vector2 v2 = Utilities::TrajectoryForce(qb::Vector2(0, 0), qb::Vector2(-10, 0), 45, 9.81f);
    // The target lies to the left, so the sideways speed must be negative while the launch still
    // goes upward.
    EXPECT_NEAR(v2.x * (2 * v2.y / 9.81f), -10.0f, 1e-3f);
    EXPECT_GT(v2.y, 0.0f);
}

TEST(UtilitiesMathTest, TrajectoryForceWithoutARealAnswerIsZero) {
    const qb::Vector3 gravity(0, -9.81f, 0);
    struct Case {
        qb::Vector3 end;
        float angle;
    };
    const Case cases[] = {
        {{10, 0, 0}, 0},     // flat shot: the formula divides by zero
        {{10, 0, 0}, 90},    // straight up never travels sideways
        {{1, -100, 0}, 45},  // far below: no real speed
        {{0, 0, 0}, 45},     // start and end coincide
        {{10, 0, 0}, 135},   // elevation past the vertical
    };
    for (const Case& c : cases) {
        qb::Vector3 v = Utilities::TrajectoryForce(qb::Vector3(0), c.end, c.angle, gravity);
        EXPECT_EQ(v, qb::Vector3(0)) << c.angle;
    }
    EXPECT_EQ(Utilities::TrajectoryForce(qb::Vector3(0), qb::Vector3(10, 0, 0), 45, qb::Vector3(0)), qb::Vector3(0));
    EXPECT_EQ(Utilities::TrajectoryForce(qb::Vector2(0), qb::Vector2(1, -100), 45, 9.81f), qb::Vector2(0));
}

TEST_F(UtilitiesTest, RandomStepDrawsEveryGridPointBetweenTheBounds) {
    qb::Random::InitState(7);
    std::map<float, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[Utilities::RandomStep(2.0f, 1.0f, 0.25f)];
    std::map<float, int> grid;
    for (float point : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) grid[point] = seen.count(point) ? seen[point] : 0;
    EXPECT_EQ(seen.size(), grid.size()) << "only grid points, bounds swapped";
    for (const auto& [point, count] : grid) EXPECT_GT(count, 40) << point;

    // The last step that fits: end itself is no grid point here.
    for (int i = 0; i < 50; ++i) EXPECT_LE(Utilities::RandomStep(0.0f, 1.0f, 0.3f), 0.9f + 1e-6f);
    EXPECT_EQ(Utilities::RandomStep(3.0f, 3.0f, 1.0f), 3.0f);
    EXPECT_EQ(Utilities::RandomStep(0.0f, 1.0f, 5.0f), 0.0f) << "a step longer than the span";

    struct Bad {
        float start, end, step;
    };
    const Bad bad[] = {{0, 1, 0}, {0, 1, -1}, {0, 1, std::nanf("")}, {0, INFINITY, 1}, {std::nanf(""), 1, 1}};
    for (const Bad& b : bad) Utilities::RandomStep(b.start, b.end, b.step);
    EXPECT_EQ(Utilities::RandomStep(5, 1, 0), 5.0f) << "start as given";
    EXPECT_EQ(log_.Count(qb::LogLevel::Warning, "RandomStep"), 6);
}

TEST(UtilitiesTextTest, ParameterNamesFromANamedValueAndFromTextForms) {
    int coins = 5;
    auto named = QB_NAMED(coins);
    EXPECT_EQ(named.ToString(), "{ coins = 5 }");
    EXPECT_EQ(Utilities::GetParameterNameFast(&named), "coins");
    EXPECT_EQ(Utilities::GetParameterNameSlow(&named), "coins");
    EXPECT_EQ(Utilities::GetParameterNameFast(static_cast<const NamedValue<int>*>(nullptr)), "");
    EXPECT_EQ(Utilities::GetParameterNameSlow(static_cast<const std::string*>(nullptr)), "");

    struct Case {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"{ playerName = Ann }", "playerName"},
        {"{score=3}", "score"},
        {"{ a = b = c }", "a"},
        {"  plain  ", "plain"},
        {"{{ x = 1 }}", "{ x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::GetParameterNameSlow(&c.text), c.name) << c.text;
}

// --- The device ---

class UtilitiesHardwareTest : public UtilitiesTest {
protected:
    void SetUp() override {
        UtilitiesTest::SetUp();
        qb::hardware_detail::SetFiles(folder_.Path() / "cpuinfo", folder_.Path() / "product_name");
        Write("product_name", "Quorble Test Rig\n");
    }
    void TearDown() override {
        qb::hardware_detail::RestoreFiles();
        qb::Hardware::SetGraphicsDeviceName("");
        UtilitiesTest::TearDown();
    }
    void Write(const char* name, const std::string& text) {
        ASSERT_TRUE(qb::files::WriteAllAtomic(folder_.Path() / name, text).Ok());
    }
    qb::test::TempFolder folder_;
};

TEST_F(UtilitiesHardwareTest, SoCInfoIsTheHardwareLineElseTheModelName) {
    struct Case {
        const char* cpuInfo;
        const char* soc;
    };
    const Case cases[] = {
        {"processor\t: 0\nBogoMIPS\t: 38.40\nHardware\t: Qualcomm Technologies, Inc SM8150\nRevision\t: 0\n",
         "QualcommTechnologies,IncSM8150"},
        {"Hardware : MT6765\r\nHardware : second\r\n", "MT6765"},
        {"processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7\n", "Quorble Test Rig"},
        {"Hardware\t:\n", "Quorble Test Rig"},
        {"", "Quorble Test Rig"},
    };
    for (const Case& c : cases) {
        Write("cpuinfo", c.cpuInfo);
        EXPECT_EQ(Utilities::GetSoCInfo(), c.soc) << c.cpuInfo;
    }
    EXPECT_EQ(log_.Count(qb::LogLevel::Error), 0);

    ASSERT_TRUE(qb::files::Remove(folder_.Path() / "cpuinfo").Ok());
    EXPECT_EQ(Utilities::GetSoCInfo(), "Quorble Test Rig");
    EXPECT_TRUE(log_.Contains(qb::LogLevel::Error, "GetSoCInfo")) << "an unreadable file is logged";
}

TEST_F(UtilitiesHardwareTest, HardwareInfoGathersChipGraphicsAndMemory) {
    Write("cpuinfo", "Hardware\t: Tensor G2\n");
    qb::Hardware::SetGraphicsDeviceName("Mali-G710");
    HardwareInfo info = Utilities::GetHardwareInfo();
    EXPECT_EQ(info.soc, "TensorG2");
    EXPECT_EQ(info.gpu, "Mali-G710");
    EXPECT_EQ(info.ram, qb::Hardware::SystemMemoryMegabytes());
    EXPECT_GT(info.ram, 0);
}

TEST_F(UtilitiesTest, CountryAddressesAndSettingsComeFromTheMachine) {
    EXPECT_EQ(Utilities::GetCountryCode(), qb::Locale::DefaultCountry());
    EXPECT_EQ(Utilities::GetLocalIPAddress(), qb::NetworkInterfaces::LocalIPv4Addresses());
    Utilities::OpenOSSettings();
    EXPECT_TRUE(log_.Contains(qb::LogLevel::Info, "OpenOSSettings"));
}

// --- Containers ---

TEST(UtilitiesContainerTest, GetValueOrDefault) {
    std::map<std::string, int> ordered = {{"coin", 5}};
    std::unordered_map<int, std::string> hashed = {{1, "one"}};
    // One helper has to serve ordered and hashed maps alike, with the fallback returned only when
    // the key is missing.
    EXPECT_EQ(Utilities::GetValueOrDefault(ordered, "coin", 0), 5);
    EXPECT_EQ(Utilities::GetValueOrDefault(ordered, "gem", -1), -1);
    EXPECT_EQ(Utilities::GetValueOrDefault(hashed, 1, "none"), "one");
    EXPECT_EQ(Utilities::GetValueOrDefault(hashed, 2, "none"), "none");
}

TEST(UtilitiesContainerTest, ResizeArrayKeepsTheLeadAndFillsTheRest) {
    const std::vector<int> input = {1, 2, 3};
    // Growing keeps the three values and fills the two new places with 9. Shrinking never uses the
    // fill value, as the next check shows.
    EXPECT_EQ(Utilities::ResizeArray(input, 5, 9), (std::vector<int>{1, 2, 3, 9, 9}));
    EXPECT_EQ(Utilities::ResizeArray(input, 2, 9), (std::vector<int>{1, 2}));
    EXPECT_EQ(Utilities::ResizeArray(input, 3, 9), input);
    EXPECT_TRUE(Utilities::ResizeArray(input, 0, 9).empty());
    // With nothing to keep, the whole result consists of the fill value.
    EXPECT_EQ(Utilities::ResizeArray(std::vector<int>{}, 2, 7), (std::vector<int>{7, 7}));
}

TEST(UtilitiesContainerTest, CompareArrayNeedsBothPresentAndEqual) {
    const std::vector<std::string> a = {"x", "y"}, same = {"x", "y"}, longer = {"x", "y", "z"}, other = {"x", "q"};
    const std::vector<std::string> empty1, empty2;
    EXPECT_TRUE(Utilities::CompareArray(&a, &same));
    // Two separate empty arrays are equal, in contrast to two missing ones, which are not.
    EXPECT_TRUE(Utilities::CompareArray(&empty1, &empty2));
    EXPECT_FALSE(Utilities::CompareArray(&a, &longer));
    EXPECT_FALSE(Utilities::CompareArray(&a, &other));
    // The cast gives the null pointer a type from which the element type can be deduced.
    EXPECT_FALSE(Utilities::CompareArray(&a, static_cast<const std::vector<std::string>*>(nullptr)));
    EXPECT_FALSE(Utilities::CompareArray(static_cast<const std::vector<std::string>*>(nullptr), &a));
    // Neither argument carries a type here, so the element type is spelled out. Two nulls give
    // false: a missing array equals nothing.
    EXPECT_FALSE(Utilities::CompareArray<std::string>(nullptr, nullptr));
}

}  // namespace
}  // namespace quorble
