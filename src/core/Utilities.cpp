// The static helpers of Utilities and their caches.
#include "core/Utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <random>

#include "platform/assets/LoadedAssets.h"
#include "platform/device/Device.h"
#include "platform/device/Hardware.h"
#include "platform/device/Locale.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/log/Log.h"
#include "platform/net/Http.h"
#include "platform/random/Random.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/KorvexConfig.h"

namespace quorble {
namespace {

// Filled on first use; ResetCachesForTests empties them again.
int sVersionNumber = -1;
// Empty means not asked yet, for this and the save path below. That works because neither getter
// ends with an empty result: GetSavePath adds a slash, and GetUDID falls back to a generated
// identifier.
std::string sDeviceUDID;
std::string sSavePath;
bool sLastInternetState = true;
float sLastInternetCheckTime = -999.0f;  // seconds of real time; far enough back that the first call asks

// A year counts as 365 days and a month as 30, so twelve months make only 360 days. The duration
// texts built from these are approximations, not calendar spans.
constexpr std::int64_t SecondsPerYear = 31'536'000;
constexpr std::int64_t SecondsPerMonth = 2'592'000;
constexpr std::int64_t SecondsPerDay = 86'400;
constexpr std::int64_t SecondsPerHour = 3'600;
constexpr std::int64_t SecondsPerMinute = 60;

// Seconds rounded up to a whole number; NaN and infinities read as 0, huge values are held inside int64.
std::int64_t CeilSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    // The clamp comes before the cast because converting a double outside int64's range is
    // undefined; 9.0e18 lies just under 2^63. Rounding up moves negatives toward zero: -1.5 gives
    // -1.
    return static_cast<std::int64_t>(std::clamp(std::ceil(seconds), -9.0e18, 9.0e18));
}

// Strips spaces and tabs only; a carriage return or line feed stays. The result is a view into the
// caller's text, so it is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The launch speed for a horizontal distance, a height difference and an elevation, or nothing when the
// formula has no real answer (which would otherwise put NaN into a body's velocity).
std::optional<float> LaunchSpeed(float horizontal, float height, float angleRadians, float gravity) {
    float t = std::tan(angleRadians);
    float sinDouble = std::sin(2 * angleRadians);
    // Both values are divisors below. Near 0 degrees both vanish; near 90 degrees the tangent is
    // huge instead, and only the sine of the doubled angle catches the case.
    if (std::abs(t) < 1e-6f || std::abs(sinDouble) < 1e-6f) return std::nullopt;
    // On level ground this is distance * gravity / sin(2 * angle): 10 units at 45 degrees under
    // gravity 10 give 100, hence a speed of 10. With a height of -5 over a distance of 2 at 45
    // degrees the bracket is 2 - 5, so the radicand is negative and there is no speed.
    float radicand = (horizontal + height / t) * gravity / sinDouble;
    if (!std::isfinite(radicand) || radicand < 0) return std::nullopt;
    return std::sqrt(radicand);
}

}  // namespace

// --- Time stamps and calendar days ---

std::int64_t Utilities::GetUnixTimestamp() {
    using namespace std::chrono;
    // This is the wall clock, which can jump when the system time is set, so the difference of two
    // stamps may be negative.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime Utilities::UnixTimestampToDateTime(std::int64_t milisecond) {
    if (milisecond < DateTime::MinUnixMilliseconds || milisecond > DateTime::MaxUnixMilliseconds)
        qb::Log::Warning("Time stamp {0} lies outside the years 1 to 9999; clamped", milisecond);
    // The stamp is handed on as it came; the check above only logs, and the clamping is left to
    // FromUnixMilliseconds.
    return DateTime::FromUnixMilliseconds(milisecond, DateTimeKind::Utc);
}

// The first field that differs decides, from the year down. For 1 March against 29 February of one
// year the months settle it and the days are not compared. The time of day plays no part, and a
// current day earlier than the other gives false, as after a clock was set back.
bool Utilities::IsNewDay(const DateTime& currentDay, const DateTime& compareDay) {
    if (currentDay.year != compareDay.year) return currentDay.year > compareDay.year;
    if (currentDay.month != compareDay.month) return currentDay.month > compareDay.month;
    return currentDay.day > compareDay.day;
}

DateTime Utilities::GetCurrentTime() { return DateTime::UtcNow(); }

DateTime Utilities::GetCurrentDate() { return DateTime::UtcNow().Date(); }

double Utilities::GetCurrentTimeMillisecond() {
    using namespace std::chrono;
    // Microseconds keep the fraction of the millisecond; the sum stays far inside int64 until the year 9999.
    const std::int64_t micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // The minimum is a negative count, since year 1 lies before 1970, so subtracting it moves the
    // origin back to year 1. Present-day results are near 6.4e13, where neighbouring doubles lie
    // about 0.008 ms apart, so a fraction of a millisecond survives.
    return static_cast<double>(micros - DateTime::MinUnixMilliseconds * 1000) / 1000.0;
}

double Utilities::GetCurrentTimeSecond() { return GetCurrentTimeMillisecond() / 1000.0; }

DateTime Utilities::FromEpochTime(std::int64_t sec) {
    // Beyond these the millisecond count would overflow; both lie far outside the representable years anyway.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    std::int64_t clamped = std::clamp(sec, -limit, limit);
    // A clamped value is still out of range, so the warning is logged in this call, showing the
    // clamped stamp instead of the caller's number.
    return UnixTimestampToDateTime(clamped * 1000);
}

// Times before 1970 therefore move up to the next whole second: -1500 ms gives -1, not -2.
std::int64_t Utilities::ToEpochTime(const DateTime& time) {
    // Integer division cuts toward zero, as the fraction of a second is cut off.
    return time.ToUnixMilliseconds() / 1000;
}

std::chrono::milliseconds Utilities::GetTimestampDeltaTime(std::int64_t startTimestamp, std::int64_t endTimestamp) {
    std::int64_t delta = 0;
    // The builtin returns true on overflow and leaves a wrapped value in delta, which must be
    // replaced. Comparing the two stamps directly still tells the true direction, and so which
    // limit to use.
    if (__builtin_sub_overflow(endTimestamp, startTimestamp, &delta))
        delta = endTimestamp > startTimestamp ? std::numeric_limits<std::int64_t>::max()
                                              : std::numeric_limits<std::int64_t>::min();
    return std::chrono::milliseconds(delta);
}

// --- Device and storage ---

std::string Utilities::GetSavePath() {
    if (sSavePath.empty()) {
        // generic_string writes forward slashes on every platform, which is what the check for a
        // trailing '/' relies on.
        sSavePath = qb::DataFolder::Path().generic_string();
        // Emptiness is tested first because back() on an empty string is undefined.
        if (sSavePath.empty() || sSavePath.back() != '/') sSavePath += '/';
    }
    return sSavePath;
}

std::string Utilities::GetUDID() {
    if (!sDeviceUDID.empty()) return sDeviceUDID;
    // The stored identifier is read before any source is asked, so an advertising id that appears
    // or changes later has no effect on an existing install.
    sDeviceUDID = qb::Preferences::GetString(DeviceIdPreferenceKey, "");
    if (sDeviceUDID.empty()) {
        // The advertising id is fetched right here, while the platform id is wrapped in a lambda
        // so that it is read only if the first one is empty.
        sDeviceUDID = utilities_detail::ChooseDeviceIdentifier(GetAndroidAdvertiserId(),
                                                               [] { return qb::Device::UniqueIdentifier(); });
        // Written once: the save files are scrambled with this text, so it must outlive a changed advertising id.
        qb::Preferences::SetString(DeviceIdPreferenceKey, sDeviceUDID);
    }
    return sDeviceUDID;
}

std::string Utilities::GetAndroidAdvertiserId() {
    // Nothing thrown here may reach GetUDID: an empty text is what makes ChooseDeviceIdentifier
    // move on to the platform's identifier.
    try {
        return qb::Device::AdvertisingId();
    } catch (const std::exception& e) {
        qb::Log::Warning("Advertising id unavailable: {0}", e.what());
    } catch (...) {
        qb::Log::Warning("Advertising id unavailable: unknown error");
    }
    return "";
}

// --- Connectivity ---

qb::Task<bool> Utilities::HasInternet() {
    qb::HttpRequest probe;
    probe.url = korvex::KorvexConfig::Instance().internetProbeUrl;
    qb::HttpResponse response = co_await qb::Http::Send(std::move(probe));
    co_return response.Ok();
}

qb::Task<bool> Utilities::DelayHasInternet() {
    const float now = qb::Time::RealtimeSinceStartup();
    // The window runs from the start of the last probe, not from its answer. With the starting
    // value of -999 the first call is past the 3 seconds whatever the clock reads.
    if (now - sLastInternetCheckTime < InternetRecheckSeconds) co_return sLastInternetState;
    // Taken before the answer comes, so calls while the probe runs do not start more probes.
    sLastInternetCheckTime = now;
    // The state changes only when the probe completes; until then other callers get the previous
    // answer. A probe running longer than the window can overlap with a newer one, and the state
    // then holds the answer of whichever finished last.
    sLastInternetState = co_await HasInternet();
    co_return sLastInternetState;
}

// --- The device ---

std::vector<std::string> Utilities::GetLocalIPAddress() { return qb::NetworkInterfaces::LocalIPv4Addresses(); }

HardwareInfo Utilities::GetHardwareInfo() {
    return HardwareInfo{GetSoCInfo(), qb::Hardware::GraphicsDeviceName(), qb::Hardware::SystemMemoryMegabytes()};
}

std::string Utilities::GetSoCInfo() {
    // Stays empty both when the file cannot be read and when it has no usable line; either way the
    // model name is returned, but only the read failure is logged.
    std::optional<std::string> name;
    if (qb::Result<std::string> cpuInfo = qb::Hardware::ReadCpuInfo(); cpuInfo)
        name = utilities_detail::SoCNameFromCpuInfo(cpuInfo.Value());
    else
        qb::Log::Error("GetSoCInfo: {0}", cpuInfo.ErrorMessage());
    return name ? *name : qb::Hardware::ModelName();
}

std::string Utilities::GetCountryCode() { return qb::Locale::DefaultCountry(); }

void Utilities::OpenOSSettings() { qb::Log::Info("OpenOSSettings: this platform has no settings page to open"); }

// --- Duration texts ---

std::string Utilities::TimeFormat(double time) {
    // Rounding up happens before the split, so a carry reaches the minutes and hours: 3661.2
    // becomes 3662 and reads "01:01:02", and 59.5 reads "00:01:00".
    std::int64_t s = CeilSeconds(time);
    return qb::Format("{0:00}:{1:00}:{2:00}", s / SecondsPerHour, s / SecondsPerMinute % 60, s % 60);
}

std::string Utilities::SecondsToTimeAgo(double seconds, bool isShort) {
    std::int64_t s = CeilSeconds(seconds);
    std::string text;
    // The tests run from the largest unit down, and isShort drops the third unit. Each smaller
    // unit is taken from the whole count, not from what the larger one leaves: 400 days are 1
    // year, 13 % 12 = 1 month and 400 % 30 = 10 days, so "1y 1m 10d".
    if (s >= SecondsPerYear) {
        text = qb::Format("{0}y {1}m", s / SecondsPerYear, s / SecondsPerMonth % 12);
        if (!isShort) text += qb::Format(" {0}d", s / SecondsPerDay % 30);
    } else if (s >= SecondsPerMonth) {
        // Here "m" stands for months, while in the branches for days, hours and minutes it stands
        // for minutes. Between 360 and 364 days the month count reads 12, as the year branch
        // starts only at 365.
        text = qb::Format("{0}m {1}d", s / SecondsPerMonth, s / SecondsPerDay % 30);
        if (!isShort) text += qb::Format(" {0}h", s / SecondsPerHour % 24);
    } else if (s >= SecondsPerDay) {
        text = qb::Format("{0}d {1}h", s / SecondsPerDay, s / SecondsPerHour % 24);
        if (!isShort) text += qb::Format(" {0}m", s / SecondsPerMinute % 60);
    } else if (s >= SecondsPerHour) {
        text = qb::Format("{0}h {1}m", s / SecondsPerHour, s / SecondsPerMinute % 60);
        if (!isShort) text += qb::Format(" {0}s", s % 60);
    } else if (s >= SecondsPerMinute) {
        // isShort has no influence in this branch: 125 seconds read "2m 5s" either way, and the
        // seconds are left out when they are zero.
        text = qb::Format("{0}m ", s / SecondsPerMinute);
        if (s % 60 != 0) text += qb::Format("{0}s", s % 60);
    } else {
        // Negative counts fail every test above and end here too, so -5 reads "-5s".
        text = qb::Format("{0}s", s);
    }
    return text;
}

// --- Math and geometry ---

float Utilities::Lerp(float value1, float value2, float amount) { return value1 + (value2 - value1) * amount; }

float Utilities::NormalizeFloat(float value, int fractNum) {
    // A negative fractNum rounds left of the decimal point: -1 rounds to tens. With 2, the value
    // 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes 37.5, then 38, then 0.38.
    float scale = static_cast<float>(std::pow(10.0, fractNum));
    float scaled = value * scale;
    // Past float's range there are no such decimals to round away.
    if (!std::isfinite(scaled) || scale == 0.0f) return value;
    // nearbyint follows the default rounding mode: to nearest, halves to the even neighbour.
    return std::nearbyint(scaled) / scale;
}

float Utilities::AngleInDeg(const qb::Vector3& vec1, const qb::Vector3& vec2) {
    return SignedAngleBetween(vec1, vec2, qb::math::Up());
}

float Utilities::SignedAngleBetween(const qb::Vector3& a, const qb::Vector3& b, const qb::Vector3& n) {
    return qb::math::SignedAngle(a, b, n);
}

qb::Vector3 Utilities::TrajectoryForce(const qb::Vector3& startPoint, const qb::Vector3& endPoint, float angle,
                                       const qb::Vector3& gravity) {
    float dx = endPoint.x - startPoint.x;
    float dy = endPoint.y - startPoint.y;
    float dz = endPoint.z - startPoint.z;
    float horizontal = std::sqrt(dx * dx + dz * dz);
    float radians = angle * qb::math::Deg2Rad;
    // The horizontal part points at the target and the vertical part is sized so that the slope
    // equals the requested angle. The height difference enters only through the speed.
    qb::Vector3 direction(dx, horizontal * std::tan(radians), dz);
    float length = glm::length(direction);
    // Only the strength of gravity is used; its direction is taken to be along the y axis.
    std::optional<float> speed = LaunchSpeed(horizontal, dy, radians, glm::length(gravity));
    // A target straight above or below has no horizontal distance, so the direction is zero as
    // well; this return prevents a division by that length.
    if (length <= 1e-5f || !speed || !std::isfinite(length)) return qb::Vector3(0);
    // From the origin to (3, 0, 4) at 45 degrees under gravity 10, the direction is (3, 5, 4) and
    // both its length and the speed are about 7.07, so the velocity is about (3, 5, 4): one second
    // of flight covering 5 units.
    return direction / length * *speed;
}

qb::Vector2 Utilities::TrajectoryForce(const qb::Vector2& startPoint, const qb::Vector2& endPoint, float angle,
                                       float gravityMagnitude) {
    float dx = endPoint.x - startPoint.x;
    float dy = endPoint.y - startPoint.y;
    // The absolute value keeps the launch pointing upward for targets on the left: dx = -5 at 45
    // degrees gives the direction (-5, 5).
    float horizontal = std::abs(dx);
    float radians = angle * qb::math::Deg2Rad;
    qb::Vector2 direction(dx, horizontal * std::tan(radians));
    float length = glm::length(direction);
    std::optional<float> speed = LaunchSpeed(horizontal, dy, radians, gravityMagnitude);
    if (length <= 1e-5f || !speed || !std::isfinite(length)) return qb::Vector2(0);
    return direction / length * *speed;
}

// --- Containers and texts ---

std::optional<std::string> Utilities::GetUrlFilename(std::string_view url) {
    if (url.empty()) return std::nullopt;
    // The query is cut off first so that a slash inside it is not taken for the last one:
    // "a/b/c.png?x=/y" gives "c.png". Without a '?' the whole text is kept.
    std::string_view path = url.substr(0, url.find('?'));
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // A text ending in "/" gives an empty name, which differs from the missing result for a text
    // without any slash.
    return std::string(path.substr(slash + 1));
}

// Parts are weighted 1, 10, 100 and so on from the right, with no limit of 9 on a part. Numbers
// are thus not unique: "1.12.3" is 100 + 120 + 3 = 223, the same as "2.2.3". Comparing versions
// through this number is only reliable while the lower parts stay below 10.
int Utilities::GetVersionNumber(std::string_view versionText) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t dot = versionText.find('.', start);
        parts.push_back(
            versionText.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    std::int64_t total = 0;
    std::int64_t weight = 1;
    bool fits = true;
    for (auto part = parts.rbegin(); part != parts.rend() && fits; ++part) {
        std::string_view digits = Trim(*part);
        int number = 0;
        auto read = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars stops at the first character it cannot use, so the end pointer must be
        // checked too, or "3b" would pass as 3. Empty parts, as in "1..2" or after a trailing dot,
        // are rejected as well.
        if (digits.empty() || read.ec != std::errc() || read.ptr != digits.data() + digits.size()) {
            fits = false;
            break;
        }
        std::int64_t term = 0;
        fits = !__builtin_mul_overflow(static_cast<std::int64_t>(number), weight, &term) &&
               !__builtin_add_overflow(total, term, &total);
        // The next weight is only needed when another part follows.
        if (fits && std::next(part) != parts.rend()) fits = !__builtin_mul_overflow(weight, 10, &weight);
    }
    // The sum is kept in 64 bits and narrowed only after this check. A rejected text gives 0, just
    // as "0.0.0" does, so callers cannot tell the two apart by the number.
    if (!fits || total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min()) {
        qb::Log::Error("Version text '{0}' does not read as a version number", versionText);
        return 0;
    }
    return static_cast<int>(total);
}

int Utilities::GetVersionNumber() {
    // -1 marks a number not read yet. A failed reading gives 0, which is cached like any other
    // result, so its error is logged once.
    if (sVersionNumber == -1) sVersionNumber = GetVersionNumber(ApplicationVersion);
    return sVersionNumber;
}

float Utilities::RandomStep(float start, float end, float step) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step) || step <= 0) {
        qb::Log::Warning("RandomStep({0}, {1}, {2}): needs finite bounds and a positive step", start, end, step);
        return start;
    }
    if (start > end) std::swap(start, end);
    // This is the index of the last grid point inside the range, not the number of points: from 0
    // to 1 in steps of 0.3 it is 3, for the points 0, 0.3, 0.6 and 0.9.
    const double steps = std::floor((static_cast<double>(end) - start) / step);
    // The limit is applied in double, since casting a larger value to int is undefined, and it
    // stops one short of the int maximum so that last + 1 below cannot overflow.
    const int last = static_cast<int>(std::min(steps, static_cast<double>(std::numeric_limits<int>::max() - 1)));
    const int drawn = qb::Random::Range(0, last + 1);
    // Rounding may carry the last point a hair past `end`.
    return std::min(static_cast<float>(start + static_cast<double>(drawn) * step), end);
}

// --- Scene objects and meshes ---

bool Utilities::IsTemplate(const qb::GameObject& object) { return &object.scene() != qb::Scene::CurrentOrNull(); }

void Utilities::CopyRectTransform(const qb::RectTransform& from, qb::RectTransform& to) {
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetSizeDelta(from.SizeDelta());
}

std::shared_ptr<qb::Mesh> Utilities::CreateCube(const qb::Vector3& size, bool /*save*/) {
    qb::Vector3 scale = size;
    for (int axis = 0; axis < 3; ++axis) {
        // Finiteness needs its own test because NaN <= 0 is false. A size of (2, 0, NaN) becomes
        // (2, 1, 1).
        if (!std::isfinite(scale[axis]) || scale[axis] <= 0) {
            qb::Log::Warning("CreateCube: size {0} on axis {1} is not a positive number; 1 is used", scale[axis], axis);
            scale[axis] = 1;
        }
    }
    std::shared_ptr<qb::Mesh> cube = qb::Mesh::CreatePrimitive(qb::PrimitiveType::Box);
    std::vector<qb::Vector3> vertices = cube->Vertices();
    // Scaling yields the requested size because the Box primitive measures one unit per side. The
    // faces lie along the axes and the factors are positive, so normals and winding stay right and
    // only positions are written back.
    for (qb::Vector3& v : vertices) v *= scale;
    cube->SetVertices(std::move(vertices));
    cube->SetName("Cube");
    return cube;
}

// The callback is taken by value so that it lives in the coroutine's frame during the wait; a
// reference could outlast the caller's object.
qb::Task<void> Utilities::CRDelayFunction(float time, std::function<void()> callback) {
    co_await qb::Tasks::Delay(time);
    // Calling an empty std::function throws, so a missing callback just ends the wait.
    if (callback) callback();
}

// --- Tests ---

void Utilities::ResetCachesForTests() {
    // These values must match the initial ones at the top of the file. The stored preference is
    // not erased, so the next GetUDID call reads the same identifier back.
    sVersionNumber = -1;
    sDeviceUDID.clear();
    sSavePath.clear();
    sLastInternetState = true;
    sLastInternetCheckTime = -999.0f;
}

// --- Identifier choice ---

namespace utilities_detail {

std::string ChooseDeviceIdentifier(const std::string& advertisingId, const std::function<std::string()>& platformId) {
    if (!advertisingId.empty()) return advertisingId;
    // An empty function counts as a platform without an identifier.
    std::string id = platformId ? platformId() : std::string();
    if (!id.empty()) return id;
    // An empty identifier would key every install's save files alike; a random one keeps them apart.
    qb::Log::Warning("No advertising or platform identifier; using a generated device identifier");
    return NewRandomIdentifier();
}

std::string NewRandomIdentifier() {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    try {
        std::random_device device;
        // Each draw gives 32 bits, so two are joined for each half. The cast must come before the
        // shift, as shifting a 32-bit value by 32 is undefined.
        high = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        low = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: the clock and an address still make a collision unlikely.
        std::seed_seq seed{static_cast<std::uint64_t>(Utilities::GetUnixTimestamp()),
                           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&high))};
        std::mt19937_64 generator(seed);
        high = generator();
        low = generator();
    }
    // Version 4 and the RFC 4122 variant, so the text reads as an ordinary random GUID.
    high = (high & ~0xF000ull) | 0x4000ull;
    // Clears the top two bits and sets them to binary 10, so the fourth group starts with 8, 9, a
    // or b: a leading f (1111) becomes b (1011).
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    // Nibbles are numbered from 0 at the low end to 15 at the top, and are written from fromNibble
    // downward. put(high, 15, 8) writes the upper 32 bits, and the five calls together cover all
    // 32 digits once.
    auto put = [&](std::uint64_t bits, int fromNibble, int count) {
        for (int i = 0; i < count; ++i) text += hex[(bits >> (4 * (fromNibble - i))) & 0xF];
    };
    put(high, 15, 8);
    text += '-';
    put(high, 7, 4);
    text += '-';
    put(high, 3, 4);
    text += '-';
    put(low, 15, 4);
    text += '-';
    put(low, 11, 12);
    return text;
}

std::optional<std::string> SoCNameFromCpuInfo(std::string_view cpuInfo) {
    for (std::size_t start = 0; start < cpuInfo.size();) {
        std::size_t end = cpuInfo.find('\n', start);
        if (end == std::string_view::npos) end = cpuInfo.size();
        std::string_view line = cpuInfo.substr(start, end - start);
        // Advanced before the test below, so a skipped line still moves the loop on. After a last
        // line without a line feed, start passes the size and the loop ends.
        start = end + 1;
        if (line.find("Hardware") == std::string_view::npos) continue;
        // Trim leaves carriage returns alone, so the one from a CRLF line end has to go here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string name(line);
        // Inner spaces are lost as well: "Hardware\t: Chip 9 X" shrinks to "\tChip9X", and the
        // Trim afterwards removes the tab that this loop does not handle.
        for (std::string_view removed : {std::string_view(" "), std::string_view("Hardware"), std::string_view(":")})
            for (std::size_t at = name.find(removed); at != std::string::npos; at = name.find(removed, at))
                name.erase(at, removed.size());
        name = std::string(Trim(name));
        // "Hardware :" with nothing after it names no chip.
        if (name.empty()) return std::nullopt;
        // The first line containing "Hardware" decides; later ones are not looked at, even when
        // this one turned out empty.
        return name;
    }
    return std::nullopt;
}

std::string NameFromTextForm(std::string_view text) {
    if (!text.empty() && text.front() == '{') text.remove_prefix(1);
    if (!text.empty() && text.back() == '}') text.remove_suffix(1);
    // "{ coins = 5 }" loses its braces, is cut to " coins " and trimmed to "coins". Cutting at the
    // first "=" keeps one inside the value from mattering; without any "=", the whole remaining
    // text is the name.
    return std::string(Trim(text.substr(0, text.find('='))));
}

}  // namespace utilities_detail
}  // namespace quorble
