// The main menu's test fixture: the popups' canvas and tables, the menu's templates from content, the skin
// models, and a template source that fails for screens without a template, as the game's asset front does.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "PopupTestWorld.h"
#include "data/GameSave.h"
#include "gameplay/SkinModels.h"
#include "platform/ui/UISystem.h"
#include "support/game/ScreenTestWorld.h"
#include "support/ui/UIDriver.h"
#include "ui/MainMenuUI.h"
#include "ui/MenuScreenTemplates.h"

namespace quorble::test {

// Stands in for the skin shop: keeps the parameters it was opened with; closes on Hide.
class TestSkinDialog : public BaseUIComp {
    QB_COMPONENT(TestSkinDialog)
public:
    static inline std::vector<bool> openedWith;

    qb::Task<void> Init(const UIParameters* parameters) override {
        openedWith.push_back(parameters && !parameters->empty() && std::any_cast<bool>(parameters->at(0)));
        co_return;
    }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
};

class MenuTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        TestSkinDialog::openedWith.clear();
        SkinModels::RegisterTemplates();
        ASSERT_TRUE(MenuScreenTemplates::RegisterTemplates());
        OpenScreensFromTemplates();
        LoadTables();
        save = GameSave::I();
    }
    void TearDown() override {
        ScreenTemplates::Unregister("SkinDialog");
        CanvasManager::SetTemplateSource(nullptr);
    }

    void RegisterSkinShop() { RegisterStandInScreen<TestSkinDialog>("SkinDialog"); }

    // Opens the main menu as the start-up does and lets its entry clip play out.
    MainMenuUI* OpenMenu() {
        MainMenuUI* menu = Push<MainMenuUI>("MainMenuUI");
        world.StepSeconds(0.5f);
        return menu;
    }

    // Whether a touch at `screenPoint` would reach anything of the menu.
    static bool MenuTakesTouchAt(qb::Vector2 screenPoint) {
        qb::UISystem::UpdateLayout();
        std::optional<qb::UIHit> hit = qb::UISystem::Raycast(screenPoint);
        return hit && hit->object && MainMenuUI::I && hit->object->transform().IsChildOf(MainMenuUI::I->transform());
    }

    static std::string Path(std::string_view below) { return "Canvas/UI/Menu/MainMenuUI/" + std::string(below); }

    GameSave* save = nullptr;
    qb::test::UIDriver ui{world};
};

}  // namespace quorble::test
