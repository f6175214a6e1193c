// Reading the services SDK's settings from content/KorvexConfig.json.
#include "services/KorvexConfig.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace korvex {

namespace {

// Turns JSON text into a settings object and holds one such object for the run. Instance() fills
// the cache on first use by passing the built-in resource through Parse, and on failure it caches
// the defaults, so a bad resource is not read again until Reset. SetInstance writes the same cache
// directly, while Parse and LoadFile hand their result back without touching it.
std::optional<KorvexConfig>& Cached() {
    static std::optional<KorvexConfig> cached;
    return cached;
}

template <typename T>
void ReadMember(const nlohmann::ordered_json& root, const char* name, T& field) {
    auto it = root.find(name);
    if (it == root.end() || it->is_null()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else
        fits = it->is_number();
    if (!fits) {
        qb::Log::Error("KorvexConfig: \"{0}\" has the wrong kind; its default is kept", name);
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // A double beyond the field's range does not convert.
        const double value = it->get<double>();
        if (std::fabs(value) > std::numeric_limits<T>::max()) {
            qb::Log::Error("KorvexConfig: \"{0}\" is out of range; its default is kept", name);
            return;
        }
        field = static_cast<T>(value);
    } else {
        field = it->get<T>();
    }
}

}  // namespace

const KorvexConfig& KorvexConfig::Instance() {
    auto& cached = Cached();
    if (cached) return *cached;
    auto text = qb::BuiltInResources::LoadText(kResourceName);
    if (!text) {
        qb::Log::Error("KorvexConfig: {0}; using the defaults", text.ErrorMessage());
        cached = KorvexConfig{};
        return *cached;
    }
    auto loaded = Parse(text.Value());
    if (!loaded) {
        qb::Log::Error("KorvexConfig: {0}; using the defaults", loaded.ErrorMessage());
        cached = KorvexConfig{};
    } else {
        cached = std::move(loaded).Value();
    }
    return *cached;
}

void KorvexConfig::SetInstance(const KorvexConfig& config) { Cached() = config; }

// Destroys the cached object, so a reference obtained from Instance() must not be used after this
// call.
void KorvexConfig::Reset() { Cached().reset(); }

qb::Result<KorvexConfig> KorvexConfig::Parse(const std::string& text) {
    auto parsed = qb::json::ParseObject(text);
    if (!parsed) return qb::Error{"the settings are not a JSON object (" + parsed.ErrorMessage() + ")"};
    const qb::Json& root = parsed.Value();
    KorvexConfig config;
    ReadMember(root, "isDebugMode", config.isDebugMode);
    ReadMember(root, "isFakeServer", config.isFakeServer);
    ReadMember(root, "isFakeServerAds", config.isFakeServerAds);
    // The game configuration may be written as an object or as its text.
    if (auto it = root.find("gameConfig"); it != root.end() && !it->is_null()) {
        if (it->is_object())
            config.gameConfig = it->dump();
        else
            ReadMember(root, "gameConfig", config.gameConfig);
    }
    ReadMember(root, "domain", config.domain);
    ReadMember(root, "storeKey", config.storeKey);
    ReadMember(root, "fakeServerToken", config.fakeServerToken);
    ReadMember(root, "gamePackageId", config.gamePackageId);
    ReadMember(root, "internetProbeUrl", config.internetProbeUrl);
    ReadMember(root, "requestTimeoutSeconds", config.requestTimeoutSeconds);
    // No time-out at all would let an unanswered request hang its caller for good.
    if (!std::isfinite(config.requestTimeoutSeconds) || config.requestTimeoutSeconds <= 0) {
        qb::Log::Error(
            "KorvexConfig: \"requestTimeoutSeconds\" must be a positive number of seconds; {0} is "
            "kept",
            KorvexConfig{}.requestTimeoutSeconds);
        config.requestTimeoutSeconds = KorvexConfig{}.requestTimeoutSeconds;
    }
    while (!config.domain.empty() && config.domain.back() == '/') config.domain.pop_back();
    return config;
}

qb::Result<KorvexConfig> KorvexConfig::LoadFile(const std::filesystem::path& file) {
    auto bytes = qb::files::ReadAll(file);
    if (!bytes) return qb::Error{bytes.ErrorMessage()};
    auto parsed = Parse(bytes.Value());
    // Parse does not know where its text came from, so the path is added here.
    if (!parsed) return qb::Error{file.string() + ": " + parsed.ErrorMessage()};
    return parsed;
}

}  // namespace korvex
