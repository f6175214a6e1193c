// The match tests' fixture: a whole match set up the way the game sets it up (the shipped content through the
// asset front, the tables, the arenas, skins, NPCs with their graphs, the match screens on a canvas, the
// progress record and a services user on the offline backend), small test screens under the revive offer's and
// the result screen's identifiers, and helpers that run the flow and drown characters on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/AddressablesManager.h"
#include "core/EventDispatcher.h"
#include "core/Utilities.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/LevelManager.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/EmotionManager.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SimpleMovement.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Templates.h"
#include "platform/storage/Preferences.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/AdvertiseIdManager.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "support/TestWorld.h"
#include "support/game/ScreenTestWorld.h"
#include "support/game/TestContent.h"
#include "support/game/Water.h"
#include "ui/CanvasManager.h"
#include "ui/MatchScreenTemplates.h"
#include "ui/ScreenTemplates.h"

namespace quorble::test {

// The revive offer as the match flow sees it: it keeps the answer receiver; the test answers.
class TestReviveDialog : public BaseUIComp {
    QB_COMPONENT(TestReviveDialog)
public:
    static inline int opened = 0;
    static inline int hidden = 0;
    static inline std::function<void(bool)> receiver;

    qb::Task<void> Init(const UIParameters* parameters) override {
        ++opened;
        receiver = nullptr;
        if (parameters && !parameters->empty())
            if (auto* r = std::any_cast<std::function<void(bool)>>(&(*parameters)[0])) receiver = *r;
        co_return;
    }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        ++hidden;
        Pop();
        co_return;
    }
};

// The result screen: it keeps the five parameters.
class TestResultDialog : public BaseUIComp {
    QB_COMPONENT(TestResultDialog)
public:
    static inline int opened = 0;
    static inline std::function<void(bool)> close;
    static inline std::function<void()> doubleReward;
    static inline int expBefore = -1, expAfter = -1, coins = -1;

    qb::Task<void> Init(const UIParameters* parameters) override {
        ++opened;
        const UIParameters& p = *parameters;
        close = std::any_cast<std::function<void(bool)>>(p.at(0));
        doubleReward = std::any_cast<std::function<void()>>(p.at(1));
        expBefore = std::any_cast<int>(p.at(2));
        expAfter = std::any_cast<int>(p.at(3));
        coins = std::any_cast<int>(p.at(4));
        co_return;
    }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
};

// Registers the test screens: the result screen always, the revive offer when asked.
inline void RegisterTestScreens(bool revive) {
    if (revive)
        RegisterStandInScreen<TestReviveDialog>("ReviveDialog");
    else
        ScreenTemplates::Unregister("ReviveDialog");
    RegisterStandInScreen<TestResultDialog>("ResultDialog");
}

// Sets a world up as the game's start-up does for a match: templates, the canvas, the shipped content, the
// tables, the map manager, the match manager and the emotion effects.
// `contentFolder` (empty: the shipped content) holds the catalogue, tables and arenas.
inline void PrepareMatchWorld(qb::test::TestWorld& world, bool reviveScreen,
                              const std::filesystem::path& contentFolder = {}) {
    TestReviveDialog::opened = TestReviveDialog::hidden = 0;
    TestReviveDialog::receiver = nullptr;
    TestResultDialog::opened = 0;
    TestResultDialog::close = nullptr;
    TestResultDialog::doubleReward = nullptr;
    TestResultDialog::expBefore = TestResultDialog::expAfter = TestResultDialog::coins = -1;

    GameLayers::EnsureNamed();
    CharacterTemplates::RegisterTemplates();
    SkinModels::RegisterTemplates();
    Enemy::RegisterTemplate();
    EffectTemplates::RegisterTemplates();
    ASSERT_TRUE(MatchScreenTemplates::RegisterTemplates());
    RegisterTestScreens(reviveScreen);

    qb::GameObject& canvas = qb::GameObject::Create("Canvas");
    canvas.AddComponent<CanvasManager>();
    OpenScreensFromTemplates();

    StartContent(world, contentFolder);
    ArenaBuilder::RegisterTemplates(AddressablesManager::I()->Store());
    ArenaBuilder::BuildMapManager(world.engine.scene(), nullptr);
    GameSave::I();
    // Start-up step 6: the match manager's effects warm up and the emotion effects load.
    world.RunToEnd(LevelManager::I()->DoInitialize());
    world.RunToEnd(EmotionManager::I()->DoInitialize());
}

class MatchTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        ResetRunState();
        qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "device-under-test");
        PrepareMatchWorld(world, reviveScreen);
        maps = MapManager::I();
        save = GameSave::I();
        manager = LevelManager::I();
        EventDispatcher::I()->RegisterListener(
            EventID::RankChanged, EventCallback::Lambda(this, [this](qb::Component*, const EventArgs* args) {
                ranks.emplace_back(std::any_cast<int>(args->at(0)), std::any_cast<qb::Ref<BaseCharacter>>(args->at(1)));
            }));
    }

    void TearDown() override {
        qb::Time::SetTimeScale(1);
        ScreenTemplates::Unregister("ReviveDialog");
        ScreenTemplates::Unregister("ResultDialog");
        CanvasManager::SetTemplateSource(nullptr);
        ResetRunState();
    }

    static void ResetRunState() {
        Utilities::ResetCachesForTests();
        korvex::KorvexLoginSupport::Reset();
        korvex::DataSave::Reset();
    }

    // A services user on the offline backend; its match results land in the encrypted store.
    korvex::KorvexUser* LogIn() {
        if (!korvex::AdvertiseIdManager::Instance())
            qb::GameObject::Create("Korvex").AddComponent<korvex::AdvertiseIdManager>();
        korvex::KorvexResultRequest result = RunToEnd(korvex::KorvexSupport::LoginAsync());
        EXPECT_TRUE(result.isSuccess) << result.ToString();
        return korvex::KorvexSupport::GetUser();
    }
    static int BackendWins() { return korvex::DataSave::GetInt("__win", 0); }
    static int BackendLosses() { return korvex::DataSave::GetInt("__lose", 0); }

    // Builds the battlefield and runs the line-up and the countdown: the match is running afterwards.
    void StartMatch() {
        RunToEnd(manager->CreateBattleField());
        RunToEnd(manager->EnterBattlefield());
        ASSERT_EQ(static_cast<int>(manager->EnemyList().size()), LevelManager::NPC_COUNT + 1);
    }

    std::vector<BaseCharacter*> Characters() const {
        std::vector<BaseCharacter*> out;
        for (const auto& ref : manager->EnemyList())
            if (ref) out.push_back(ref.Get());
        return out;
    }
    std::vector<BaseCharacter*> Npcs() const {
        std::vector<BaseCharacter*> out;
        for (BaseCharacter* c : Characters())
            if (c != manager->Player()) out.push_back(c);
        return out;
    }
    bool DropInWater(BaseCharacter& c) { return test::DropInWater(world, c); }

    // Drowns a character until it has left the match (spare lives used up).
    void Eliminate(BaseCharacter& c) { DrownUntilOut(world, c); }

    // The character's place on the leader board, 0 when it has none.
    int Place(const BaseCharacter& c) const {
        const auto& board = manager->LeaderBoard();
        for (std::size_t i = 0; i < board.size(); ++i)
            if (board[i].Get() == &c) return manager->TotalPlayer() - static_cast<int>(i);
        return 0;
    }

    bool reviveScreen = true;  // set before SetUp runs to leave the revive offer without a template
    MapManager* maps = nullptr;
    GameSave* save = nullptr;
    LevelManager* manager = nullptr;
    std::vector<std::pair<int, qb::Ref<BaseCharacter>>> ranks;  // RankChanged, in order
};

}  // namespace quorble::test
