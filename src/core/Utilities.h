// Utilities: static helpers any code may call: time stamps and calendar days, the device identifier that keys
// the save files, the save folder, duration texts, small math and geometry, and array helpers.
//
// Time stamps are Unix milliseconds in UTC (signed 64-bit). Date-times are DateTime values (core/DateTime.h).
//
// Used by the game
//   GetUnixTimestamp()                    now, in whole milliseconds since 1970-01-01 00:00 UTC
//   UnixTimestampToDateTime(ms)           1970-01-01 00:00 UTC plus `ms`, marked UTC (out-of-range stamps are
//                                         logged and clamped to years 1..9999)
//   IsNewDay(currentDay, compareDay)      whether currentDay's calendar date is later than compareDay's, each
//                                         date taken as it stands (no zone conversion)
//   GetCurrentTime()                      now, in UTC
//   GetSavePath()                         the persistent data folder followed by "/", read once and cached
//   GetUDID()                             the device identifier, stored under the preference "didu" on first
//                                         use and never changed after; never empty
//   GetAndroidAdvertiserId()              the advertising identifier, "" when there is none or on any error
//
// Also available (no caller in the game yet)
//   TimeFormat(seconds)                   "hh:mm:ss" of the seconds rounded up; hours are not wrapped at 24
//   GetTimestampDeltaTime(start, end)     the span from one stamp to the other (end - start, saturated)
//   SecondsToTimeAgo(seconds, isShort)    a compact duration text such as "1h 5m" or "2d 3h 10m"
//   GetCurrentDate()                      today (UTC) at 00:00
//   FromEpochTime(seconds)                1970-01-01 00:00 UTC plus `seconds`
//   ToEpochTime(time)                     whole seconds from 1970-01-01 00:00 to `time`, fraction cut off
//   Lerp(a, b, amount)                    a + (b - a) * amount, not clamped
//   NormalizeFloat(value, decimals)       value rounded to `decimals` places, halves to the even neighbour
//   AngleInDeg(from, to)                  signed degrees (-180..180) from `from` to `to` about the world up axis
//   SignedAngleBetween(a, b, axis)        signed degrees from `a` to `b` about `axis`
//   TrajectoryForce(start, end, angle, gravity)            launch velocity at elevation `angle` degrees (3D)
//   TrajectoryForce(start, end, angle, gravityMagnitude)   the same in the x/y plane (2D)
//   GetValueOrDefault(map, key, default)  the key's value, or `default` when absent
//   ResizeArray(input, length, default)   a new vector of `length`: input's leading elements, then `default`
//   CompareArray(a, b)                    both present (non-null), equally long and equal element by element
//   GetUrlFilename(url)                   the part after the last "/" of the text before the first "?"
//   GetVersionNumber(version)             "1.2.3" read as 1*100 + 2*10 + 3; the no-argument form reads the
//                                         application version and caches the number
//
// Main thread only; the caches are plain statics filled on first use.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "platform/base/Math.h"

namespace quorble {

class Utilities {
public:
    // The application's version text; keep in step with project() in the top-level CMakeLists.txt.
    static constexpr std::string_view ApplicationVersion = "0.1.0";
    // The preference that holds the device identifier.
    static constexpr std::string_view DeviceIdPreferenceKey = "didu";

    // --- Time stamps and calendar days ---
    static std::int64_t GetUnixTimestamp();
    static DateTime UnixTimestampToDateTime(std::int64_t milisecond);
    static bool IsNewDay(const DateTime& currentDay, const DateTime& compareDay);
    static DateTime GetCurrentTime();
    static DateTime GetCurrentDate();
    static DateTime FromEpochTime(std::int64_t sec);
    static std::int64_t ToEpochTime(const DateTime& time);
    static std::chrono::milliseconds GetTimestampDeltaTime(std::int64_t startTimestamp, std::int64_t endTimestamp);

    // --- Device and storage ---
    static std::string GetSavePath();
    static std::string GetUDID();
    static std::string GetAndroidAdvertiserId();

    // --- Duration texts ---
    // A non-finite `time` reads as 0.
    static std::string TimeFormat(double time);
    // A non-finite `seconds` reads as 0.
    static std::string SecondsToTimeAgo(double seconds, bool isShort);

    // --- Math and geometry ---
    static float Lerp(float value1, float value2, float amount);
    static float NormalizeFloat(float value, int fractNum);
    static float AngleInDeg(const qb::Vector3& vec1, const qb::Vector3& vec2);
    static float SignedAngleBetween(const qb::Vector3& a, const qb::Vector3& b, const qb::Vector3& n);
    // Zero when no real speed reaches the target at that angle (angle at 0 or 90 degrees, target unreachable)
    // or when start and end coincide.
    static qb::Vector3 TrajectoryForce(const qb::Vector3& startPoint, const qb::Vector3& endPoint, float angle,
                                       const qb::Vector3& gravity);
    static qb::Vector2 TrajectoryForce(const qb::Vector2& startPoint, const qb::Vector2& endPoint, float angle,
                                       float gravityMagnitude);

    // --- Containers and texts ---
    template <typename Map, typename Key, typename Value>
    static typename Map::mapped_type GetValueOrDefault(const Map& dictionary, const Key& key, const Value& defaultValue) {
        auto found = dictionary.find(key);
        if (found == dictionary.end()) return defaultValue;
        return found->second;
    }

    template <typename T>
    static std::vector<T> ResizeArray(const std::vector<T>& input, std::size_t length, const T& defaultValue) {
        std::vector<T> result(length, defaultValue);
        for (std::size_t i = 0; i < length && i < input.size(); ++i) result[i] = input[i];
        return result;
    }

    // A null pointer is a missing array; two missing arrays compare false.
    template <typename T>
    static bool CompareArray(const std::vector<T>* arrayA, const std::vector<T>* arrayB) {
        if (arrayA == nullptr || arrayB == nullptr) return false;
        if (arrayA->size() != arrayB->size()) return false;
        for (std::size_t i = 0; i < arrayA->size(); ++i)
            if (!((*arrayA)[i] == (*arrayB)[i])) return false;
        return true;
    }

    // None for an empty text or a text without "/".
    static std::optional<std::string> GetUrlFilename(std::string_view url);
    // A text that is not a dotted list of integers, or a number beyond 32 bits, is logged and gives 0.
    static int GetVersionNumber(std::string_view versionText);
    static int GetVersionNumber();

    // --- Tests ---
    // Forgets the cached identifier, save path and version number, as at a fresh start of the program.
    static void ResetCachesForTests();
};

namespace utilities_detail {
// The identifier GetUDID stores on a fresh install: the advertising id, else the platform's id (read only
// when needed), else a newly generated random one.
std::string ChooseDeviceIdentifier(const std::string& advertisingId, const std::function<std::string()>& platformId);
// A random identifier in the 8-4-4-4-12 lowercase hexadecimal form.
std::string NewRandomIdentifier();
}  // namespace utilities_detail

}  // namespace quorble
