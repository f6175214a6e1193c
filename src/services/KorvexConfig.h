// KorvexConfig: the services SDK's settings, read once from the content file "KorvexConfig.json".
//
//   const KorvexConfig& config = KorvexConfig::Instance();   loaded on first access, then cached for the run
//
// The file is the built-in resource "KorvexConfig.json" (content/KorvexConfig.json). A missing or unreadable file is logged and the defaults below are used (offline
// backend on; no store key, so the encrypted store stays in memory; no offline token). A member of the wrong
// kind is logged and keeps its default. The store key and the offline token are never logged.
// Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace korvex {

struct KorvexConfig {
    bool isDebugMode = false;      // makes the HTTP client log every answer text (token redacted)
    bool isFakeServer = true;      // every backend call is answered by the offline backend
    bool isFakeServerAds = false;  // the offline backend also plays the advert and shop side (FakeServer.h)
    std::string gameConfig;        // JSON object text the offline backend returns as "gameConfig" ({} when empty)
    std::string domain;            // the backend's base address: scheme and host, no trailing slash
    std::string storeKey;          // the encrypted store's AES key: exactly 16 ASCII characters
    std::string fakeServerToken;   // the bearer token the offline backend's login hands out
    std::string gamePackageId;     // the application's package identifier, sent at login
    std::string internetProbeUrl;  // the public address the connectivity probe reads
    float requestTimeoutSeconds = 20.0f;  // real time per HTTP exchange; a value not above 0 keeps 20

    static const KorvexConfig& Instance();
    // Replaces the settings for the rest of the run (tests, tools).
    static void SetInstance(const KorvexConfig& config);
    // Forgets the cached settings: the next Instance() reads the file again.
    static void Reset();

    // Reads settings from JSON text / a file; members absent from it keep their defaults.
    static qb::Result<KorvexConfig> Parse(const std::string& text);
    static qb::Result<KorvexConfig> LoadFile(const std::filesystem::path& file);
    // The built-in resource Instance() reads.
    static constexpr const char* kResourceName = "KorvexConfig.json";
};

}  // namespace korvex
