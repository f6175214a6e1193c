// The upgrade effects as a player sees them in the game's window: the skill shop's in its view over the pages,
// the main menu's at the skin preview beside the upgrade dialog. Each lights up its place while it plays and is
// gone after.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ShopTestWorld.h"
#include "data/DataTableManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UIObject3D.h"
#include "platform/ui/UISystem.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/ImGuiWindowBinding.h"
#include "platform/window/Window.h"
#include "support/window/TestDisplay.h"
#include "ui/SkillDialog.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

// A rectangle of the picture, rows from the top.
struct Area {
    int left = 0, top = 0, width = 0, height = 0;
};

class UpgradeEffectPictureTest : public ShopTest {
protected:
    void SetUp() override {
        if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << "no display: " << qb::test::TestDisplay::SkipReason();
        auto made = qb::Window::Create(qb::WindowDef{.width = 540, .height = 960, .vsync = false, .hidden = true});
        ASSERT_TRUE(made) << made.ErrorMessage();
        window = std::move(made.Value());
        window->Attach(world.engine);
        drawing = std::make_unique<qb::ImGuiUIBackend>();
        auto bound = qb::ImGuiWindowBinding::Create(*window, *drawing);
        ASSERT_TRUE(bound) << bound.ErrorMessage();
        binding = std::move(bound.Value());
        ShopTest::SetUp();
        // As the game's canvas: the screens' 1080 x 1920 layout on the window's pixels.
        if (qb::GameObject* canvas = world.engine.scene().FindObjectByName("Canvas"))
            canvas->AddComponent<qb::CanvasScaler>();
    }
    void TearDown() override {
        binding.reset();
        if (window) window->Detach();
        drawing.reset();
        window.reset();
        ShopTest::TearDown();
    }

    // One frame, drawn with the UI and read back.
    qb::PixelImage Picture() {
        world.Step();
        window->Present();
        return window->ReadFrame();
    }

    // Where a 3D view shows on the screen.
    Area AreaOf(const qb::UIObject3D& view) const {
        qb::UISystem::UpdateLayout();
        qb::UIDrawList list = qb::UISystem::BuildDrawList();
        for (const qb::UIDrawCommand& c : list.commands) {
            if (c.kind != qb::UIDrawCommand::Kind::Object3D || c.source != view.Id()) continue;
            // Screen points run up from the bottom; picture rows down from the top.
            const int left = static_cast<int>(c.corners[0].x), right = static_cast<int>(c.corners[2].x);
            const int top = window->Height() - static_cast<int>(c.corners[1].y);
            const int bottom = window->Height() - static_cast<int>(c.corners[0].y);
            return {left, top, right - left, bottom - top};
        }
        return {};
    }

    // Pixels of the effect's gold in `area`.
    static int Gold(const qb::PixelImage& picture, const Area& area) {
        int count = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, picture.height); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, picture.width); ++x) {
                const qb::Color c = picture.At(x, y);
                if (c.r > 0.7f && c.g > 0.5f && c.b < 0.5f && c.r - c.b > 0.35f) ++count;
            }
        return count;
    }

    std::unique_ptr<qb::Window> window;
    std::unique_ptr<qb::ImGuiUIBackend> drawing;
    std::unique_ptr<qb::ImGuiWindowBinding> binding;
};

TEST_F(UpgradeEffectPictureTest, TheSkillShopsEffectLightsUpThePageWhileItPlays) {
    const std::string id = DataTableManager::I()->SkillLibraryConfig().library.front().first;
    save->EarnCoin(DataTableManager::I()->SkillLibraryConfig().GetSkill(id, 1)->cost);
    auto* dialog = OpenFromMenu<SkillDialog>(MainMenuUI::SkillsButtonPath, "SkillDialog");
    ASSERT_NE(dialog, nullptr);
    auto* view = ui.Get<qb::UIObject3D>(PopupPath("SkillDialog", "Panel/EffectView"));
    ASSERT_NE(view, nullptr);
    const Area area = AreaOf(*view);
    ASSERT_GT(area.width, 0);
    const int before = Gold(Picture(), area);

    ASSERT_TRUE(ui.Click(PopupPath("SkillDialog", "Panel/ButtonUpgrade")));
    ASSERT_NE(WaitForConfirmation(), nullptr);
    Pick("ButtonCoin");
    ASSERT_EQ(save->SkillLevel(id), 1);
    world.StepSeconds(0.3f);  // into the burst
    const int playing = Gold(Picture(), area);
    EXPECT_GT(playing, before + area.width * area.height / 50) << "gold over the page: " << before << " -> " << playing;

    world.StepSeconds(dialog->upgradeEffect->Duration());
    EXPECT_LE(Gold(Picture(), area), before) << "gone after it played";
}

TEST_F(UpgradeEffectPictureTest, TheMenusEffectShowsAtTheSkinBesideTheUpgradeDialog) {
    save->EarnCoin(100000);
    auto* dialog = OpenFromMenu<UpgradePlayerDialog>(MainMenuUI::UpgradeButtonPath, "UpgradePlayerDialog");
    ASSERT_NE(dialog, nullptr);
    qb::UIObject3D* preview = menu->object3D.Get();
    ASSERT_NE(preview, nullptr);
    const Area area = AreaOf(*preview);
    ASSERT_GT(area.width, 0);
    const int before = Gold(Picture(), area);

    const int level = save->UpgradeLevel();
    ASSERT_TRUE(ui.Click(PopupPath("UpgradePlayerDialog", "Panel/ButtonUpgrade")));
    ASSERT_NE(WaitForConfirmation(), nullptr);
    Pick("ButtonCoin");
    ASSERT_EQ(save->UpgradeLevel(), level + 1);
    world.StepSeconds(0.3f);
    const int playing = Gold(Picture(), area);
    EXPECT_GT(playing, before + area.width * area.height / 100)
        << "gold at the skin over the dialog's dim: " << before << " -> " << playing;

    world.StepSeconds(2);
    EXPECT_LE(Gold(Picture(), area), before) << "gone after it played";
}

}  // namespace
}  // namespace quorble::test
