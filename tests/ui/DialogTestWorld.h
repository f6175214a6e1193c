// The menu dialogs' test fixture: the main menu open on the popups' canvas with the shipped tables, the
// dialogs' templates from content, the screen paths the UI test driver takes, and the open-at-two-sizes check of
// the dialogs' and shops' content.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "MenuTestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UISystem.h"
#include "ui/DialogScreenTemplates.h"
#include "ui/UITheme.h"

namespace quorble::test {

class DialogTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(DialogScreenTemplates::RegisterTemplates());
        menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
    }

    // Taps a menu button and runs frames until `identifier` is open and shown; null when it did not open.
    template <typename T>
    T* OpenFromMenu(std::string_view button, std::string_view identifier) {
        qb::test::Outcome tapped = ui.Click(Path(button));
        EXPECT_TRUE(tapped) << tapped;
        StepUntil([&] { return CanvasManager::IsSpecificUIShown(identifier) != nullptr; }, 2);
        ui.Step(3);  // Init's and Show's frames
        return dynamic_cast<T*>(CanvasManager::IsSpecificUIShown(identifier));
    }

    // The path of an object of an open popup, from the scene root.
    static std::string PopupPath(std::string_view screen, std::string_view below) {
        return "Canvas/UI/Popup/" + std::string(screen) + "/" + std::string(below);
    }

    // A screen opened from its theme identifier, with its parameters (none: Init is given none).
    struct ThemedScreen {
        eUIID id;
        std::optional<UIParameters> parameters;
    };

    // On a 1080 x 1920 and then a 540 x 960 window (the canvas scaled as the game's is), opens each screen, runs
    // `settleSeconds`, hands it to `check` (which sees it on the popup layer first), closes it and runs
    // `framesAfterPop` frames; every line logged at a size is Info.
    void ExpectEachOpensAtTwoSizes(std::span<const ThemedScreen> screens, float settleSeconds, int framesAfterPop,
                                   const std::function<void(BaseUIComp&)>& check) {
        const UITheme theme = UITheme::Load();
        CanvasManager::UICanvas()->gameObject().AddComponent<qb::CanvasScaler>();
        for (qb::Vector2 size : {qb::Vector2(1080, 1920), qb::Vector2(540, 960)}) {
            qb::UISystem::SetScreenSize(size);
            world.Step();
            world.log.Clear();
            for (const ThemedScreen& s : screens) {
                const std::string identifier = theme.GetUIPrefab(s.id);
                SCOPED_TRACE(identifier + " on " + std::to_string(static_cast<int>(size.x)));
                BaseUIComp* opened = Push<BaseUIComp>(identifier, s.parameters);
                ASSERT_NE(opened, nullptr);
                ui.StepSeconds(settleSeconds);
                EXPECT_EQ(opened->UILayer(), eUILayer::Popup);
                check(*opened);
                opened->Pop();
                if (framesAfterPop > 0) ui.Step(framesAfterPop);
            }
            for (const auto& line : world.log.Lines()) EXPECT_EQ(line.level, qb::LogLevel::Info) << line.text;
        }
    }

    MainMenuUI* menu = nullptr;
};

}  // namespace quorble::test
