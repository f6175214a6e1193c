// The menu dialogs' test fixture: the main menu open on the popups' canvas with the shipped tables, the
// dialogs' templates from content, and the screen paths the UI test driver takes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "MenuTestWorld.h"
#include "ui/DialogScreenTemplates.h"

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

    MainMenuUI* menu = nullptr;
};

}  // namespace quorble::test
