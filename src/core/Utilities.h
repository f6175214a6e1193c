// Utilities: static helpers any code may call: time stamps and calendar days, the device identifier that keys
// the save files, the save folder, connectivity, facts about the device, duration texts, small math and
// geometry, and scene, array and naming helpers.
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
//   GetCurrentTimeMillisecond()           the time from 0001-01-01 00:00 to now (UTC), in milliseconds
//   GetCurrentTimeSecond()                the same in seconds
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
//   RandomStep(start, end, step)          a random point of the grid start, start + step, ... up to end
//   GetParameterNameFast(&item)           the name a QB_NAMED value was written under ("" for no item)
//   GetParameterNameSlow(&item)           the name read from the item's text form "{ name = value }"
//
// Connectivity (awaitable; the answer comes back in a later frame)
//   co_await HasInternet()                whether the probe address of the services' settings
//                                         (KorvexConfig::internetProbeUrl) answers with a success; any
//                                         failure, an empty address included, is false
//   co_await DelayHasInternet()           the same, asked again only when 3 s of real time have passed since
//                                         the last asking began (the first call always asks); in between, the
//                                         last answer (true before any answer came)
//
// The device (desktop forms of what a phone reports)
//   GetLocalIPAddress()                   the IPv4 addresses of the machine's interfaces that are up, loopback
//                                         left out, in the order the system lists them
//   GetHardwareInfo()                     GetSoCInfo(), the graphics device's name ("" while no window is
//                                         open) and the system memory in megabytes
//   GetSoCInfo()                          the "Hardware" line of /proc/cpuinfo without its spaces, "Hardware"
//                                         and ":"; when there is none (as on desktop processors) or the file
//                                         cannot be read (logged), the machine's model name
//   GetCountryCode()                      the country of the default locale ("US" for en_US.UTF-8), "" for none
//   OpenOSSettings()                      does nothing (logged): there is no settings page to open
//
// Scene objects and meshes
//   IsTemplate(object)                    whether the object belongs to no loaded scene: a TemplateAsset always,
//                                         a game object or component only when its scene is not the current one
//   CopyRectTransform(from, to)           copies the anchors, the anchored position and the size delta
//   CopyComponent(source, destination)    the destination's component of the source's type (added when it
//                                         has none) with the source's public fields copied into it; the type
//                                         lists those fields (see PublicFields below)
//   CreateCube(size, save)                a box mesh of that size centred on the origin, laid out as the Box
//                                         primitive (24 vertices, 12 triangles, faces down, left, forward, back,
//                                         right, up); `save` has no effect
//   co_await CRDelayFunction(time, callback)   waits `time` seconds of game time, then calls `callback` once;
//                                         start it as a routine of a component to stop it with that component
//
// Spreadsheet import (the editor-side table import; nothing in the game calls these)
//   TrueOptions, FalseOptions, Split, Parse, ParseInt, ParseFloat, ParseBool, ParseIntArray, ParseFloatArray,
//   ParseVector3, ParseVector2, GetGoogleSheetCSVData: the cell types and the rules are in core/UtilitiesParse.h
//
// Main thread only; the caches are plain statics filled on first use.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/DateTime.h"
#include "core/UtilitiesParse.h"
#include "platform/base/Format.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"

namespace qb {
class Mesh;
class RectTransform;
struct TemplateAsset;
}  // namespace qb

namespace quorble {

// What GetHardwareInfo reports.
struct HardwareInfo {
    std::string soc;  // the chip name (GetSoCInfo)
    std::string gpu;  // the graphics device name
    int ram = 0;      // the system memory in megabytes
};

// A value with the name it was written under: what GetParameterNameFast reads.
//   int coins = 5; auto item = QB_NAMED(coins);      item.name "coins"; text form "{ coins = 5 }"
template <typename T>
struct NamedValue {
    std::string_view name;
    T value;
    std::string ToString() const { return qb::Format("{{ {0} = {1} }}", name, value); }
};
#define QB_NAMED(variable) \
    ::quorble::NamedValue<std::decay_t<decltype(variable)>> { #variable, variable }

namespace utilities_detail {
// The name in an item's text form: without one leading "{" and one trailing "}", cut at the first "=", trimmed.
std::string NameFromTextForm(std::string_view text);
}  // namespace utilities_detail

// The component types CopyComponent takes name their public fields, in a static function of the type:
//   static constexpr auto PublicFields() { return std::make_tuple(&Spinner::speed, &Spinner::axis); }
template <typename T>
concept HasPublicFields = std::is_base_of_v<qb::Component, T> && requires {
    T::PublicFields();
};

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
    static double GetCurrentTimeMillisecond();
    static double GetCurrentTimeSecond();
    static DateTime FromEpochTime(std::int64_t sec);
    static std::int64_t ToEpochTime(const DateTime& time);
    static std::chrono::milliseconds GetTimestampDeltaTime(std::int64_t startTimestamp, std::int64_t endTimestamp);

    // --- Device and storage ---
    static std::string GetSavePath();
    static std::string GetUDID();
    static std::string GetAndroidAdvertiserId();

    // --- Connectivity ---
    static qb::Task<bool> HasInternet();
    static qb::Task<bool> DelayHasInternet();
    // How long DelayHasInternet keeps an answer, in seconds of real time.
    static constexpr float InternetRecheckSeconds = 3.0f;

    // --- The device ---
    static std::vector<std::string> GetLocalIPAddress();
    static HardwareInfo GetHardwareInfo();
    static std::string GetSoCInfo();
    static std::string GetCountryCode();
    static void OpenOSSettings();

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
    static typename Map::mapped_type GetValueOrDefault(const Map& dictionary, const Key& key,
                                                       const Value& defaultValue) {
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

    // `start` and `end` are swapped when `start` is larger. A step that is not a positive finite number, or a
    // bound that is not finite, is logged and gives `start`. At most 2^31 - 1 grid points are drawn from.
    static float RandomStep(float start, float end, float step);

    template <typename T>
    static std::string GetParameterNameFast(const NamedValue<T>* item) {
        return item ? std::string(item->name) : std::string();
    }
    // Any item qb::Format can write; a text item is its own text form.
    template <typename T>
    static std::string GetParameterNameSlow(const T* item) {
        return item ? utilities_detail::NameFromTextForm(qb::ToText(*item)) : std::string();
    }

    // --- Scene objects and meshes ---
    static bool IsTemplate(const qb::GameObject& object);
    static bool IsTemplate(const qb::Component& component) { return IsTemplate(component.gameObject()); }
    static bool IsTemplate(const qb::TemplateAsset&) { return true; }
    static void CopyRectTransform(const qb::RectTransform& from, qb::RectTransform& to);

    template <HasPublicFields T>
    static T& CopyComponent(const T& source, qb::GameObject& destination) {
        T* copy = destination.GetComponent<T>();
        if (copy == nullptr) copy = &destination.AddComponent<T>();
        if (copy != &source)
            std::apply([&](auto... field) { ((copy->*field = source.*field), ...); }, T::PublicFields());
        return *copy;
    }

    // A size component that is not a positive finite number is logged and read as 1.
    static std::shared_ptr<qb::Mesh> CreateCube(const qb::Vector3& size, bool save = false);
    static qb::Task<void> CRDelayFunction(float time, std::function<void()> callback);

    // --- Spreadsheet import (core/UtilitiesParse.h) ---
    static constexpr std::string_view TrueOptions[] = {"true", "yes"};
    static constexpr std::string_view FalseOptions[] = {"false", "no"};
    static std::string GetGoogleSheetCSVData(std::string_view fileId, std::string_view sheetId);
    static std::vector<std::string> Split(std::string_view line);
    static ParsedValue Parse(std::string_view s, const ParseType& type);
    static ParsedValue Parse(std::string_view s, const ParseType& type, bool& error);
    static int ParseInt(std::string_view s, bool& error);
    static float ParseFloat(std::string_view s, bool& error);
    static bool ParseBool(std::string_view s, bool& error);
    static std::vector<int> ParseIntArray(std::string_view s, bool& error);
    static std::vector<float> ParseFloatArray(std::string_view s, bool& error);
    static qb::Vector3 ParseVector3(std::string_view s, bool& error);
    static qb::Vector2 ParseVector2(std::string_view s, bool& error);
    // The content file that holds the spreadsheet service's base address, and its member.
    static constexpr std::string_view SpreadsheetSettingsName = "SpreadsheetImport.json";
    static constexpr std::string_view SpreadsheetBaseUrlSetting = "exportBaseUrl";

    // --- Tests ---
    // Forgets the cached identifier, save path, version number and connectivity answer, as at a fresh start
    // of the program.
    static void ResetCachesForTests();
};

namespace utilities_detail {
// The identifier GetUDID stores on a fresh install: the advertising id, else the platform's id (read only
// when needed), else a newly generated random one.
std::string ChooseDeviceIdentifier(const std::string& advertisingId, const std::function<std::string()>& platformId);
// A random identifier in the 8-4-4-4-12 lowercase hexadecimal form.
std::string NewRandomIdentifier();
// The chip name of a cpuinfo text: its first line containing "Hardware", without any " ", "Hardware" or ":",
// trimmed; nothing when no line has one or the name comes out empty.
std::optional<std::string> SoCNameFromCpuInfo(std::string_view cpuInfo);
}  // namespace utilities_detail

}  // namespace quorble
