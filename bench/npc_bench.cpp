// The NPCs' decisions: one gameplay frame of eight NPCs on a shipped arena with their behaviour graphs running
// (wandering, edge checks, threat searches, target searches, chases, balls), against the same frame with the
// graphs stopped, measured in the same run. The target search runs over a list of the match's characters, as
// the match manager gives it. NPCs that fall are put back on a spawn point, so eight keep deciding however long
// the run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/AddressablesManager.h"
#include "core/ObjectPool.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/Ball.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/MatchServices.h"
#include "gameplay/Mine.h"
#include "gameplay/NpcNameSource.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkillEffects.h"
#include "gameplay/SkinModels.h"
#include "gameplay/TargetQueries.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Templates.h"
#include "platform/storage/DataFolder.h"

namespace {

// What the NPCs ask of the match manager, answered as the match manager answers it: balls and mines from their
// templates' pools, no player, names from the shipped list, the target search over the match's characters; a
// fall puts the NPC back on a spawn point, as a spare life would.
class BenchMatchManager final : public quorble::IMatchManager {
public:
    std::vector<quorble::BaseCharacter*> roster;  // the NPCs live as long as the scene
    std::function<void(quorble::BaseCharacter&)> respawn;

    quorble::Ball* GetBall() override {
        return quorble::ObjectPool::GetPool(quorble::Ball::TemplateName)->GetObject<quorble::Ball>();
    }
    quorble::Mine* GetMine() override {
        if (!qb::Templates::Has(quorble::Mine::kTemplateName)) return nullptr;
        return quorble::ObjectPool::GetPool(quorble::Mine::kTemplateName)->GetObject<quorble::Mine>();
    }
    void RemoveCharacter(quorble::BaseCharacter& character) override {
        if (respawn) respawn(character);
    }
    void PlayBallHit(const qb::Vector3&) override {}
    void PlayWaterSplash(const qb::Vector3&, float) override {}
    void PlayRevive(quorble::BaseCharacter&) override {}
    void ShowEmotion(quorble::BaseCharacter&, const qb::Vector3&, quorble::Personality, quorble::EmotionCase) override {
    }
    void ShowBlowState(quorble::BaseCharacter&) override {}
    int SubscribeMove(std::function<void(const qb::Vector2&)>) override { return 0; }
    void UnsubscribeMove(int) override {}
    quorble::PlayerControl* Player() const override { return nullptr; }
    // Drawn as the match manager draws them (here seeded at the first name).
    std::string GetRandomName() override {
        if (!names.IsOpen()) names.Open("NpcNames.json", "BenchMatchManager");
        return names.Next();
    }
    bool IsAcceptableTarget(quorble::eTeam team, const quorble::BaseCharacter& shooter,
                            const quorble::BaseCharacter* target, float range) const override {
        return quorble::TargetQueries::IsAcceptableTarget(team, shooter, target, range, 0);
    }
    quorble::BaseCharacter* FindTargetInRangeWithDir(quorble::eTeam team, const quorble::BaseCharacter& shooter,
                                                     float angle, float range, float minRange) const override {
        return quorble::TargetQueries::FindTargetInRangeWithDir(team, shooter, angle, range, minRange, roster, 0);
    }
    const std::vector<qb::Ref<quorble::BaseCharacter>>& LeaderBoard() const override { return board; }
    int TotalPlayer() const override { return 0; }
    quorble::SkillEffects& Effects() override { return effects; }

private:
    std::vector<qb::Ref<quorble::BaseCharacter>> board;
    quorble::BasicSkillEffects effects;
    quorble::NpcNameSource names;
};

// An engine with the shipped content started, a random shipped arena and eight NPCs at its spawn points.
class NpcScene {
public:
    NpcScene() : engine({&clock, 7}) {
        folder = std::filesystem::temp_directory_path() / "quorble-npc-bench";
        std::filesystem::remove_all(folder);
        qb::DataFolder::SetPath(folder);
        qb::Log::SetMinimumLevel(qb::LogLevel::Error);  // the content start-up's lines are not figures
        quorble::MatchServices::Register(match);
        quorble::GameLayers::EnsureNamed();
        quorble::CharacterTemplates::RegisterTemplates();
        quorble::SkinModels::RegisterTemplates();
        quorble::Enemy::RegisterTemplate();
        quorble::AddressablesManager* assets = quorble::AddressablesManager::I();
        assets->storeDef.cacheFolder = folder / "content-cache";
        Run(assets->DoInialize());
        Run(quorble::DataTableManager::I()->DoInitialize());
        quorble::GameSave::I();  // a new record: the NPCs' ranks are drawn around its rank
        // The arena templates read through this engine's asset store (a template made by an earlier engine
        // would find its store gone).
        quorble::ArenaBuilder::RegisterTemplates(assets->Store());
        quorble::ArenaBuilder::BuildMapManager(engine.scene(), nullptr);
        Run(quorble::MapManager::I()->InitBattlefield());
        engine.Frame();

        spawns = quorble::MapManager::I()->GetSpawnPoints(false);
        const auto& skins = quorble::DataTableManager::I()->SkinConfig().records;
        quorble::CharacterConfig config;
        config.characterStats.speed = 4.5f;
        config.characterStats.mass = 200;  // the tables' scale
        config.characterStats.scaleSize = 1;
        config.characterStats.detectRadius = 11;
        config.characterStats.checkFallDistance = 1;
        config.characterStats.chooseTarget = {{quorble::eTeam::Human, 1}, {quorble::eTeam::Npc, 3}};
        config.characterStats.dodgeRate = 40;
        config.characterStats.thinkInterval = {0.6f, 1.4f};
        for (int i = 0; i < 8 && !spawns.empty() && !skins.empty(); ++i) {
            qb::GameObject* root = qb::Templates::Instantiate(quorble::Enemy::TemplateName);
            auto* npc = root->GetComponent<quorble::Enemy>();
            npc->SetPredeterminedSkin(&skins[static_cast<std::size_t>(i) % skins.size()]);
            npc->transform().SetPosition(SpawnAt(i));
            Run(npc->DoInitialize(quorble::eTeam::Npc, config));
            npc->Ready();
            npcs.emplace_back(npc);
        }
        for (auto& npc : npcs) match.roster.push_back(npc.Get());
        match.respawn = [this](quorble::BaseCharacter& c) {
            c.transform().SetPosition(SpawnAt(qb::Random::Range(0, static_cast<int>(spawns.size()))));
            c.Revive();
        };
        for (int i = 0; i < 120; ++i) Step();
    }
    ~NpcScene() {
        quorble::MatchServices::Unregister(match);
        qb::Log::SetMinimumLevel(qb::LogLevel::Info);
        qb::DataFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Step() {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
    void StopGraphs() {
        for (auto& npc : npcs)
            if (npc) npc->fsm->StopBehaviour();
    }
    int Count() const { return static_cast<int>(npcs.size()); }

private:
    template <typename T>
    void Run(qb::Task<T> task) {
        for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) Step();
    }
    qb::Vector3 SpawnAt(int i) const {
        const auto& spawn = spawns[static_cast<std::size_t>(i) % spawns.size()];
        return spawn ? spawn->transform().Position() : qb::Vector3(0);
    }

    std::filesystem::path folder;
    qb::ManualClock clock;
    qb::Engine engine;
    std::vector<qb::Ref<qb::GameObject>> spawns;
    std::vector<qb::Ref<quorble::Enemy>> npcs;
    BenchMatchManager match;
};

// Arg 1: the graphs run (decisions and their queries); Arg 0: the same frame without them.
void BM_FrameOfEightNpcs(benchmark::State& state) {
    NpcScene scene;
    if (scene.Count() != 8) {
        state.SkipWithError("the shipped content did not give eight NPCs");
        return;
    }
    if (state.range(0) == 0) scene.StopGraphs();
    for (auto _ : state) scene.Step();
    state.counters["npcs"] = scene.Count();
}
BENCHMARK(BM_FrameOfEightNpcs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
