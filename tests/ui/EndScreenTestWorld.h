// The end screens' test fixture: the match screens' canvas with the shipped rank table, the end screens'
// templates from content, an advert provider the test scripts (available or not, answered when the test says),
// small stand-ins for the advert front's notice and loading overlay, and a finishing order the test sets.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MatchScreenTestWorld.h"
#include "core/SpriteManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "gameplay/PlayerControl.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/RectTransform.h"
#include "services/KorvexSupport.h"
#include "support/game/RecordingMatchManager.h"
#include "support/game/ScreenTestWorld.h"
#include "support/game/ScriptedAds.h"
#include "support/game/TestContent.h"
#include "support/ui/UIDriver.h"
#include "ui/EndScreenTemplates.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"

namespace quorble::test {

// The advert front's notice and loading overlay as the end screens see them: open, counted, closed by Hide.
class TestPopup : public BaseUIComp {
    QB_COMPONENT(TestPopup)
public:
    static inline std::vector<std::string>* journal = nullptr;  // "<id> hidden" when set

    qb::Task<void> Init(const UIParameters*) override { co_return; }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        if (journal) journal->push_back(UIIdentifier + " hidden");
        Pop();
        co_await qb::Tasks::NextFrame();
    }
};

class EndScreenTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        StartContent(world);
        ASSERT_TRUE(DataTableManager::I()->HasTable("RankConfig"));
        // Every rank icon the table names, so rows and the bar find theirs.
        auto atlas = std::make_shared<qb::SpriteAtlas>("RankIcons", "rank_icons");
        for (const RankData& rank : DataTableManager::I()->RankConfig().records)
            atlas->Add({.name = rank.iconName, .rect = {0, 0, 64, 64}});
        SpriteManager::I()->rankIconAtlas = atlas;

        ASSERT_TRUE(EndScreenTemplates::RegisterTemplates());
        for (const char* id : {"NotifyDialog", "LoadingDialog"})
            RegisterStandInScreen<TestPopup>(id, eUILayer::Popup, true);
        TestPopup::journal = &journal;
        korvex::KorvexSupport::SetKorvexAds(&ads);
        save = GameSave::I();
        world.log.Clear();
    }

    void TearDown() override {
        korvex::KorvexSupport::SetKorvexAds(nullptr);
        TestPopup::journal = nullptr;
        ScreenTemplates::Unregister("NotifyDialog");
        ScreenTemplates::Unregister("LoadingDialog");
        CanvasManager::SetTemplateSource(nullptr);
        qb::Time::SetTimeScale(1);
    }

    // Pushes a screen (the push runs on; Show may take a while) and steps until it is open and active.
    template <typename T>
    T* OpenScreen(const std::string& identifier, UIParameters parameters) {
        push = CanvasManager::Push(identifier, std::move(parameters));
        BaseUIComp* open = nullptr;
        const auto shown = [&] {
            return (open = CanvasManager::IsSpecificUIShown(identifier)) && open->IsActiveAndEnabled();
        };
        if (world.StepUntil(shown, 10)) return dynamic_cast<T*>(open);
        ADD_FAILURE() << identifier << " did not open";
        return nullptr;
    }

    bool IsOpen(const std::string& identifier) const { return CanvasManager::IsSpecificUIShown(identifier) != nullptr; }

    // The player's character (bare: name, rank and flags), as the match manager places it.
    PlayerControl& MakePlayer(const std::string& name = "You") {
        qb::GameObject& go = qb::GameObject::Create("Player");
        PlayerControl& player = go.AddComponent<PlayerControl>();
        player.SetName(name);
        return player;
    }

    // Steps until `done` holds (at most `seconds` of game time); false when it did not.
    bool StepUntil(const std::function<bool()>& done, float seconds = 10) {
        const float end = qb::Time::TimeSinceStart() + seconds;
        world.StepUntil([&] { return done() || qb::Time::TimeSinceStart() > end; }, std::numeric_limits<int>::max());
        return done();
    }

    ScriptedAds ads;
    RecordingMatchManager match;  // the finishing order the result screen shows (leaderBoard, totalPlayer)
    qb::test::UIDriver ui{world};
    GameSave* save = nullptr;
    std::vector<std::string> journal;  // hides and answers, in order
    qb::Task<qb::Ref<BaseUIComp>> push;
};

}  // namespace quorble::test
