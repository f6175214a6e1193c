// The services SDK: an encrypted store write with typical contents, and a login against the offline backend.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/Preferences.h"
#include "platform/time/Time.h"
#include "platform/vendors/Analytics.h"
#include "services/DataSave.h"
#include "services/KorvexConfig.h"
#include "services/KorvexCore.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace {

// Keeps the SDK's lines out of the figures.
class QuietSink final : public qb::LogSink {
public:
    void Write(qb::LogLevel, std::string_view) override {}
};

void UseBenchSettings() {
    qb::Preferences::UseMemory();
    korvex::KorvexConfig config;
    config.isFakeServer = true;
    config.storeKey = "Qb7kVx2LmP9rT4wZ";
    config.fakeServerToken =
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2lnbmF0dXJlLW9mLXRoZS1iZW5jaA";
    config.gamePackageId = "com.quorble.bench";
    korvex::KorvexConfig::SetInstance(config);
    korvex::DataSave::Reset();
}

// A progress record of the size the game writes (about 2 KB of JSON).
std::string TypicalGameData() {
    std::string text = R"({"coin":1520,"exp":8400,"rank":12,"skins":[)";
    for (int i = 0; i < 40; ++i) {
        if (i) text += ',';
        text += R"({"id":)";
        text += std::to_string(i);
        text += R"(,"owned":true,"level":3})";
    }
    text += R"(],"skills":[)";
    for (int i = 0; i < 20; ++i) {
        if (i) text += ',';
        text += R"({"id":)";
        text += std::to_string(i);
        text += R"(,"unlocked":false})";
    }
    text += R"(],"dailyLogin":{"day":4,"stamp":1722504661000}})";
    return text;
}

void BM_StoreWriteTypical(benchmark::State& state) {
    QuietSink sink;
    qb::Log::AddSink(&sink);
    UseBenchSettings();
    // What the store holds in play: the user record's five values, the offline backend's state, notifications.
    for (const char* key : {"Coin", "Exp", "LevelMapCurrent", "HightRecord", "__coin", "__money", "__exp",
                            "__levelMapCurrent", "__win", "__lose"}) {
        korvex::DataSave::SetInt(key, 1234);
    }
    korvex::DataSave::SetString("saveNotications", R"([{"id":0,"fireTime":1722504661000}])");
    std::string gameData = TypicalGameData();
    korvex::DataSave::SetString("__gameData", gameData);
    for (auto _ : state) {
        gameData[10] = static_cast<char>('0' + state.iterations() % 10);
        korvex::DataSave::SetString("GameData", gameData);
    }
    state.SetLabel(std::to_string(qb::Preferences::GetString(korvex::DataSave::kPreferenceKey, "").size()) +
                   " stored bytes");
    qb::Log::RemoveSink(&sink);
}
BENCHMARK(BM_StoreWriteTypical);

// One login through the facade against the offline backend, frames included (the answer comes one frame
// after the call); the record exists, so each login reloads it in place.
void BM_OfflineBackendLogin(benchmark::State& state) {
    QuietSink sink;
    qb::Log::AddSink(&sink);
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    UseBenchSettings();
    korvex::KorvexLoginSupport::Reset();
    korvex::KorvexCore::InitializeOnLoad();
    korvex::DataSave::SetString("GameData", TypicalGameData());
    int frames = 0;
    for (auto _ : state) {
        qb::Task<korvex::KorvexResultRequest> login = korvex::KorvexSupport::LoginAsync();
        while (!login.IsCompleted()) {
            clock.Advance(1.0 / 60.0);
            engine.Frame();
            ++frames;
        }
        benchmark::DoNotOptimize(login.Result().isSuccess);
        if (qb::Analytics::Events().size() > 4096) qb::Analytics::ClearEvents();
    }
    state.counters["frames/login"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    korvex::KorvexLoginSupport::Reset();
    qb::Log::RemoveSink(&sink);
}
BENCHMARK(BM_OfflineBackendLogin);

}  // namespace

BENCHMARK_MAIN();
