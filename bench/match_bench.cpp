// The match: one gameplay frame of a whole match of 9 characters on a shipped arena: the player's character on
// the autopilot and 8 NPCs on their graphs, their balls, skills and mines, falls and respawns through the match
// manager, the match HUD and the indicators; per-frame and fixed-step hooks and physics included, no rendering.
// Frames are 1/60 s with 50 physics steps a second, so five frames in six run a physics step. The arena does
// not break and every character has spare lives, so nine keep playing. Measured: the five minutes of play
// after the first five seconds (18,000 frames; longer, the knockers' growth from kills makes giants no match
// reaches). Printed: the median time per frame (goal: at most 60 us on this machine).
//   match_bench --characters=36    the same with 35 NPCs, on a copy of the content whose arenas have a spawn
//                                  point on every part (goal: at most 240 us)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/AddressablesManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/LevelManager.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/Autopilot.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/EmotionManager.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/InputReader.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/assets/ContentFolder.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "ui/CanvasManager.h"
#include "ui/MatchScreenTemplates.h"
#include "ui/ScreenTemplates.h"

namespace {

int gCharacters = 9;

// A copy of the shipped content in `folder` whose arenas have a spawn point on every part as well.
std::filesystem::path ContentWithSpawnsOnEveryPart(const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / "content";
    std::filesystem::copy(qb::ContentFolder::Path(), copy, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(copy / "arenas")) {
        auto arena = qb::json::Parse(qb::files::ReadAll(entry.path()).Value()).Value();
        for (const auto& part : arena["parts"])
            arena["spawnPoints"].push_back(qb::Json::array({part["position"][0], 0.02, part["position"][2]}));
        std::ofstream(entry.path()) << arena.dump(2);
    }
    return copy;
}

// An engine with the shipped content started and a match running (countdown over).
class MatchScene {
public:
    MatchScene() : engine({&clock, 11}) {
        folder = std::filesystem::temp_directory_path() / "quorble-match-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (gCharacters > 9) qb::ContentFolder::SetPath(ContentWithSpawnsOnEveryPart(folder));
        qb::DataFolder::SetPath(folder / "data");
        qb::Preferences::UseMemory();
        qb::Log::SetMinimumLevel(qb::LogLevel::Error);  // the start-up's lines are not figures
        // No rendering: a headless run that reads no frames builds none (as the headless program runs).
        qb::RenderSystem::Headless().SetRecording(false);
        using namespace quorble;
        GameLayers::EnsureNamed();
        CharacterTemplates::RegisterTemplates();
        SkinModels::RegisterTemplates();
        Enemy::RegisterTemplate();
        EffectTemplates::RegisterTemplates();
        MatchScreenTemplates::RegisterTemplates();
        qb::GameObject::Create("Canvas").AddComponent<CanvasManager>();
        CanvasManager::SetTemplateSource([](std::string key) -> qb::Task<ScreenTemplateLoad> {
            auto found = ScreenTemplates::Find(key);
            co_return ScreenTemplateLoad{
                found ? ScreenTemplateLoad::Status::Succeeded : ScreenTemplateLoad::Status::Failed, found};
        });
        AddressablesManager* assets = AddressablesManager::I();
        assets->storeDef.cacheFolder = folder / "content-cache";
        Run(assets->DoInialize());
        ArenaBuilder::RegisterTemplates(assets->Store());
        Run(DataTableManager::I()->DoInitialize());
        GameSave::I();
        ArenaBuilder::BuildMapManager(engine.scene(), nullptr);
        LevelManagerDef line;
        line.npcCount = gCharacters - 1;
        line.enemyPoolSize = gCharacters + 1;
        qb::GameObject::Create("LevelManager").AddComponent<LevelManager>(line);
        LevelManager* manager = LevelManager::I();
        Run(manager->DoInitialize());
        Run(EmotionManager::I()->DoInitialize());
        Run(manager->CreateBattleField());
        Run(manager->EnterBattlefield());
        if (BattlePlatform* arena = MapManager::I()->CurrentBattlefield()) arena->BeginBreak(1e9f, 1e9f);
        for (const auto& ref : manager->EnemyList())
            if (BaseCharacter* c = ref.Get(); c && c->GetStatSystem())
                c->GetStatSystem()->characterStats.bonusLife = 1 << 20;
        auto& pilot = qb::GameObject::Create("Autopilot").AddComponent<Autopilot>();
        pilot.player = manager->Player();
        pilot.output = [](const qb::Vector2& stick) { InputReader::Asset()->OnMove(stick); };
        characters = static_cast<int>(manager->EnemyList().size());
        for (int i = 0; i < 300; ++i) Step();  // the first five seconds: balls rolling, the first meetings
    }
    ~MatchScene() {
        qb::Log::SetMinimumLevel(qb::LogLevel::Info);
        qb::DataFolder::Reset();
        qb::ContentFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Step() {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
    int Characters() const { return characters; }
    int InMatch() const { return static_cast<int>(quorble::LevelManager::I()->EnemyList().size()); }

private:
    template <typename T>
    void Run(qb::Task<T> task) {
        for (int i = 0; i < 3000 && !task.IsCompleted(); ++i) Step();
    }

    std::filesystem::path folder;
    qb::ManualClock clock;
    qb::Engine engine;
    int characters = 0;
};

std::vector<double> gFrameMicros;

void BM_MatchFrame(benchmark::State& state) {
    MatchScene scene;
    if (scene.Characters() != gCharacters) {
        state.SkipWithError("the content did not give a match of that many");
        return;
    }
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        scene.Step();
        auto end = std::chrono::steady_clock::now();
        const double micros = std::chrono::duration<double, std::micro>(end - begin).count();
        gFrameMicros.push_back(micros);
        state.SetIterationTime(micros * 1e-6);
    }
    state.counters["characters"] = scene.InMatch();
}
BENCHMARK(BM_MatchFrame)->UseManualTime()->Iterations(18000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Our own flag first, so that the benchmark library does not refuse it.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--characters=", 13) == 0) {
            gCharacters = std::max(2, std::atoi(argv[i] + 13));
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gFrameMicros.empty()) {
        std::sort(gFrameMicros.begin(), gFrameMicros.end());
        const double median = gFrameMicros[gFrameMicros.size() / 2];
        const double p95 = gFrameMicros[gFrameMicros.size() * 95 / 100];
        std::printf(
            "match frame (%d characters, 1/60 s, 50 physics steps/s): median %.1f us, p95 %.1f us over %zu frames\n",
            gCharacters, median, p95, gFrameMicros.size());
    }
    return 0;
}
