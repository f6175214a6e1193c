// The match: one gameplay frame of a whole match of 9 characters on a shipped arena: the player's character on
// the autopilot and 8 NPCs on their graphs, their balls, skills and mines, falls and respawns through the match
// manager, the match HUD and the indicators; per-frame and fixed-step hooks and physics included, no rendering.
// Frames are 1/60 s with 50 physics steps a second, so five frames in six run a physics step. The arena does
// not break and every character has spare lives, so nine keep playing however long the run. Printed: the
// median time per frame over all frames measured (goal: at most 0.1 ms on this machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "ui/CanvasManager.h"
#include "ui/MatchScreenTemplates.h"
#include "ui/ScreenTemplates.h"

namespace {

// An engine with the shipped content started and a match running (countdown over).
class MatchScene {
public:
    MatchScene() : engine({&clock, 11}) {
        folder = std::filesystem::temp_directory_path() / "quorble-match-bench";
        std::filesystem::remove_all(folder);
        qb::DataFolder::SetPath(folder);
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

void BM_MatchFrameOfNineCharacters(benchmark::State& state) {
    MatchScene scene;
    if (scene.Characters() != 9) {
        state.SkipWithError("the shipped content did not give a match of nine");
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
BENCHMARK(BM_MatchFrameOfNineCharacters)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gFrameMicros.empty()) {
        std::sort(gFrameMicros.begin(), gFrameMicros.end());
        const double median = gFrameMicros[gFrameMicros.size() / 2];
        const double p95 = gFrameMicros[gFrameMicros.size() * 95 / 100];
        std::printf(
            "match frame (9 characters, 1/60 s, 50 physics steps/s): median %.1f us, p95 %.1f us over %zu frames\n",
            median, p95, gFrameMicros.size());
    }
    return 0;
}
