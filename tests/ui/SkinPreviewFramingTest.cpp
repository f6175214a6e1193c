// The skin previews as a player sees them in the game's window: in the main menu's panel and in the new-skin
// dialog's, every skin model stands whole (nothing cut at the panel's edges) and fills a good part of it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestWorld.h"
#include "gameplay/SkinModels.h"
#include "platform/ui/UISystem.h"
#include "platform/window/GlRenderBackend.h"
#include "platform/window/Window.h"
#include "support/window/TestDisplay.h"
#include "support/window/TextureReadBack.h"
#include "ui/NewSkinDialog.h"

namespace quorble::test {
namespace {

// Where a preview's figure shows in its picture: the rows and columns with anything drawn.
struct Coverage {
    int width = 0, height = 0;
    int top = -1, bottom = -1, left = -1, right = -1;  // picture rows top first; -1: nothing drawn
    bool TouchesAnEdge() const { return top == 0 || left == 0 || bottom == height - 1 || right == width - 1; }
};

class SkinPreviewFramingTest : public MenuTest {
protected:
    void SetUp() override {
        if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << "no display: " << qb::test::TestDisplay::SkipReason();
        MenuTest::SetUp();
        auto made = qb::Window::Create(qb::WindowDef{.width = 540, .height = 960, .vsync = false, .hidden = true});
        ASSERT_TRUE(made) << made.ErrorMessage();
        window = std::move(made.Value());
        window->Attach(world.engine);
    }
    void TearDown() override {
        if (window) window->Detach();
        window.reset();
        MenuTest::TearDown();
    }

    // Shows `skin` in `preview`, draws the frame and reads back the preview's picture at its size on screen.
    std::optional<Coverage> Look(qb::UIObject3D& preview, std::string_view skin) {
        if (!preview.ShowTemplate(skin)) return std::nullopt;
        world.StepFrames(2);  // the previous model gone, the new one among the drawn meshes
        qb::UISystem::UpdateLayout();
        qb::UIDrawList list = qb::UISystem::BuildDrawList();
        for (const qb::UIDrawCommand& c : list.commands) {
            if (c.kind != qb::UIDrawCommand::Kind::Object3D || c.source != preview.Id()) continue;
            const int w = static_cast<int>(glm::length(c.corners[3] - c.corners[0]));
            const int h = static_cast<int>(glm::length(c.corners[1] - c.corners[0]));
            const unsigned texture = window->Renderer().PreviewTexture(c, w, h);
            if (texture == 0) return std::nullopt;
            return Read(texture, w, h);
        }
        return std::nullopt;
    }

    Coverage Read(unsigned texture, int w, int h) {
        const std::vector<std::uint8_t> pixels = qb::test::ReadTexture(*window, texture, w, h);
        Coverage c{w, h};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] == 0) continue;
                const int row = h - 1 - y;  // GL rows start at the bottom
                if (c.top < 0 || row < c.top) c.top = row;
                if (row > c.bottom) c.bottom = row;
                if (c.left < 0 || x < c.left) c.left = x;
                if (x > c.right) c.right = x;
            }
        return c;
    }

    void ExpectEverySkinStandsWhole(qb::UIObject3D& preview, const char* panel) {
        for (const SkinLook& look : SkinModels::Looks()) {
            SCOPED_TRACE(std::string(panel) + ", " + std::string(look.prefabName));
            std::optional<Coverage> seen = Look(preview, look.prefabName);
            ASSERT_TRUE(seen) << "the preview drew nothing";
            ASSERT_GE(seen->top, 0) << "the figure is in the picture";
            EXPECT_FALSE(seen->TouchesAnEdge())
                << "cut at the panel's edge: rows " << seen->top << "-" << seen->bottom << ", columns " << seen->left
                << "-" << seen->right << " of " << seen->width << " x " << seen->height;
            EXPECT_GT(seen->bottom - seen->top, seen->height / 2) << "the figure fills a good part of its panel";
            // It stands in the middle, not off to a side.
            EXPECT_NEAR((seen->left + seen->right) / 2.0, seen->width / 2.0, seen->width * 0.1);
        }
    }

    std::unique_ptr<qb::Window> window;
};

TEST_F(SkinPreviewFramingTest, EverySkinStandsWholeInTheMainMenusPanel) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->object3D);
    ExpectEverySkinStandsWhole(*menu->object3D, "main menu");
}

TEST_F(SkinPreviewFramingTest, EverySkinStandsWholeInTheNewSkinDialogsPanel) {
    Start("NewSkinDialog", UIParameters{*DataTableManager::I()->SkinConfig().GetRecord(1)}).Forget();
    world.StepSeconds(0.2f);
    auto* dialog = dynamic_cast<NewSkinDialog*>(CanvasManager::IsSpecificUIShown("NewSkinDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->object3D);
    ExpectEverySkinStandsWhole(*dialog->object3D, "new skin");
}

}  // namespace
}  // namespace quorble::test
