// The UI drawn by OpenGL in a hidden window (Xvfb when there is no display), checked by its pixels: the screen
// flip, sprite textures and their orientation, clipping, labels, the 3D preview, the console's key, and the font
// atlas uploaded at one byte a texel with its pixels let go.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/ResourceMemory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIObject3D.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/ImGuiWindowBinding.h"
#include "platform/uidraw/LogConsole.h"
#include "platform/window/Window.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"
#include "support/window/TestDisplay.h"

namespace qb {
namespace {

// The tests write their coordinates against this size, and the label helpers spell 200 and 300 out
// as plain numbers, so a change here has to be carried into them and into the sampled points.
constexpr int kWidth = 200;
constexpr int kHeight = 300;

// The largest difference of any one colour channel, so one tolerance bounds all three. Alpha is
// not compared.
float Distance(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// A rectangle anchored at the canvas's bottom-left corner: `position` and `size` in screen pixels (scale 1).
GameObject& Place(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject& go = test::MakeRect(parent, name, size);
    auto* rect = go.GetComponent<RectTransform>();
    // With both anchors and the pivot at the bottom-left corner, the anchored position is the
    // rectangle's own bottom-left corner, measured from its parent's. A pivot in the middle would
    // shift the rectangle by half its size.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition(position);
    return go;
}

// Each test gets a real window, a UI backend and the binding that joins them, then places objects
// on `canvas` and reads pixels back through Frame() and At(). The binding is made from references
// to the other two, which fixes the order in SetUp and TearDown.
class GlUIDrawTest : public test::EngineTest {
protected:
    void SetUp() override {
        // A skip or a failed assertion leaves SetUp early and the test body does not run, but
        // TearDown still does, with some of the pointers unset.
        if (!test::TestDisplay::Ensure())
            GTEST_SKIP() << "no display for the UI's GL test: " << test::TestDisplay::SkipReason();
        auto made = Window::Create(WindowDef{.width = kWidth, .height = kHeight, .vsync = false, .hidden = true});
        ASSERT_TRUE(made) << made.ErrorMessage();
        window = std::move(made.Value());
        window->Attach(world.engine);
        ImGuiUIBackendDef def;
        def.fonts.textSizes = {32};
        ui = std::make_unique<ImGuiUIBackend>(def);
        auto bound = ImGuiWindowBinding::Create(*window, *ui);
        ASSERT_TRUE(bound) << bound.ErrorMessage();
        binding = std::move(bound.Value());
        // Frame() hands out LastFrame() after each run, so the window is told to keep its frames
        // before any test draws.
        window->SetKeepFrames(true);
        canvas = &test::MakeCanvas();
    }
    void TearDown() override {
        // The binding goes first, while the window and the backend it was made from still exist.
        // The window is null when SetUp stopped before creating it.
        binding.reset();
        if (window) window->Detach();
        window.reset();
        ui.reset();
    }
    // The pixel at a point of the game's screen (origin bottom left).
    Color At(const PixelImage& image, int x, int y) { return image.At(x, kHeight - 1 - y); }
    // The image belongs to the window and is returned by reference, so read it before asking for
    // another frame.
    const PixelImage& Frame() {
        window->RunFrame();
        return window->LastFrame();
    }
    // "HH" in yellow across the screen's top 100 rows.
    void PlaceYellowLabel() {
        Text& label = Place(*canvas, "Label", {0, 200}, {200, 100}).AddComponent<Text>();
        label.SetText("<color=#FFFF00>HH</color>");
        label.SetFontSize(60);
    }
    // The yellow pixels in the label's rectangle.
    int YellowInk(const PixelImage& image) {
        int yellow = 0;
        for (int y = 200; y < 300; ++y)
            for (int x = 0; x < 200; ++x) {
                Color c = At(image, x, y);
                // Blue must be low as well, so white pixels do not count, nor do edge pixels that
                // blend far towards the black background.
                if (c.r > 0.8f && c.g > 0.8f && c.b < 0.3f) ++yellow;
            }
        return yellow;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<ImGuiUIBackend> ui;
    std::unique_ptr<ImGuiWindowBinding> binding;
    GameObject* canvas = nullptr;
};

TEST_F(GlUIDrawTest, ImagesLandWhereTheGameSeesThemAndClipsCutThem) {
    Place(*canvas, "Red", {10, 10}, {60, 40}).AddComponent<Image>().SetColor({1, 0, 0, 1});
    GameObject& viewport = Place(*canvas, "Viewport", {100, 150}, {50, 50});
    viewport.AddComponent<RectMask>();
    // The position is relative to the viewport's corner: the content spans x 50 to 200 and y 100
    // to 250, while the mask shows only x 100 to 150 and y 150 to 200. The points (90, 175) and
    // (125, 210) lie in the content but outside the mask.
    Place(viewport, "Content", {-50, -50}, {150, 150}).AddComponent<Image>().SetColor({0, 1, 0, 1});
    const PixelImage& image = Frame();
    ASSERT_EQ(image.width, kWidth);
    EXPECT_LT(Distance(At(image, 40, 30), {1, 0, 0, 1}), 0.02f) << "bottom left of the screen";
    // The red box covers y 10 to 50. Drawn upside down it would cover 250 to 290, which includes
    // this point at 270.
    EXPECT_LT(Distance(At(image, 40, kHeight - 30), {0, 0, 0, 1}), 0.02f) << "not flipped to the top";
    EXPECT_LT(Distance(At(image, 125, 175), {0, 1, 0, 1}), 0.02f) << "inside the mask";
    EXPECT_LT(Distance(At(image, 90, 175), {0, 0, 0, 1}), 0.02f) << "the content beyond the mask is cut";
    EXPECT_LT(Distance(At(image, 125, 210), {0, 0, 0, 1}), 0.02f);
}

TEST_F(GlUIDrawTest, SpriteTexturesAreUploadedTopRowFirstAndGreyedOnRequest) {
    auto atlas = std::make_shared<SpriteAtlas>("Quads");
    atlas->Add({.name = "All", .rect = {0, 0, 2, 2}});
    // Rows top first: red, green / blue, white.
    UITextureImage pixels{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    ASSERT_TRUE(ui->Sprites().AddAtlas(atlas, pixels));
    // Two texels across 100 pixels give each one a 50-pixel quadrant. The points checked are the
    // quadrants' middles, where neighbouring texels hardly mix even under linear filtering.
    Place(*canvas, "Icon", {0, 0}, {100, 100}).AddComponent<Image>().SetSprite({"Quads", "All"});
    Image& grey = Place(*canvas, "Grey", {100, 0}, {100, 100}).AddComponent<Image>();
    grey.SetSprite({"Quads", "All"});
    grey.SetGrayscale(true);
    const PixelImage& image = Frame();
    EXPECT_LT(Distance(At(image, 25, 75), {1, 0, 0, 1}), 0.03f) << "top left";
    EXPECT_LT(Distance(At(image, 75, 75), {0, 1, 0, 1}), 0.03f) << "top right";
    EXPECT_LT(Distance(At(image, 25, 25), {0, 0, 1, 1}), 0.03f) << "bottom left";
    EXPECT_LT(Distance(At(image, 75, 25), {1, 1, 1, 1}), 0.03f) << "bottom right";
    // This is the top-left quadrant of the grey copy, where the texture is pure red. Comparing
    // green and blue with red proves a neutral grey, not merely a darker colour.
    Color g = At(image, 125, 75);
    EXPECT_NEAR(g.r, 0.3f, 0.03f) << "red's luminance";
    EXPECT_NEAR(g.g, g.r, 0.01f);
    EXPECT_NEAR(g.b, g.r, 0.01f);
    EXPECT_EQ(binding->Renderer().TexturesMade(), 2);
}

TEST_F(GlUIDrawTest, LabelsAndTheThreeDPreviewShowInTheirRectangles) {
    PlaceYellowLabel();
    GameObject& slot = Place(*canvas, "Preview", {50, 20}, {100, 100});
    auto& preview = slot.AddComponent<UIObject3D>();
    GameObject& ball = GameObject::Create("Ball");
    auto material = std::make_shared<Material>("Skin");
    material->SetMainColor({0.2f, 0.9f, 0.2f, 1});
    auto& mesh = ball.AddComponent<MeshRenderer>();
    mesh.SetPrimitive(PrimitiveType::Sphere);
    mesh.SetSharedMaterial(material);
    preview.Show(ball);
    Frame();  // the preview draws the meshes of the frame before
    const PixelImage& image = Frame();
    EXPECT_GT(YellowInk(image), 300) << "the label's ink in its colour";
    // The slot spans x 50 to 150 and y 20 to 120, so this is its middle, and (52, 22) is two
    // pixels in from its corner, clear of the round ball. Lighting changes the exact shade, hence
    // the loose bounds on green and red.
    Color centre = At(image, 100, 70);
    EXPECT_GT(centre.g, 0.5f) << "the green ball in the preview's middle";
    EXPECT_LT(centre.r, 0.5f);
    EXPECT_LT(Distance(At(image, 52, 22), {0, 0, 0, 1}), 0.05f) << "transparent round the ball";
}

TEST_F(GlUIDrawTest, TheFontAtlasIsOnTheGpuAloneAndBakedAgainForANewRenderer) {
    PlaceYellowLabel();
    // No frame has run yet, so the upload and the release of the pixels must both have happened
    // while SetUp made the binding.
    EXPECT_EQ(ui->Fonts().PixelBytes(), 0) << "the atlas's pixels went once uploaded";
    const int first = YellowInk(Frame());
    EXPECT_GT(first, 300);
    // Other textures may be held too, so this total is only checked to be at least the atlas's
    // size. The exact size comes from the drop once the binding is gone.
    const std::int64_t withRenderer = ResourceMemory::Held(ResourceKind::GpuTexture);
    const ImFontAtlas& atlas = ui->Fonts().Atlas();
    EXPECT_GE(withRenderer, static_cast<std::int64_t>(atlas.TexWidth) * atlas.TexHeight);

    // Only the binding goes. The backend stays with its fonts but without their pixels, so a new
    // binding can show the label only if the atlas is baked again.
    binding.reset();
    EXPECT_EQ(withRenderer - ResourceMemory::Held(ResourceKind::GpuTexture),
              static_cast<std::int64_t>(atlas.TexWidth) * atlas.TexHeight)
        << "one byte a texel, given back with the renderer";
    auto bound = ImGuiWindowBinding::Create(*window, *ui);
    ASSERT_TRUE(bound) << bound.ErrorMessage();
    binding = std::move(bound.Value());
    EXPECT_EQ(YellowInk(Frame()), first) << "the same label from the atlas baked again";
    EXPECT_EQ(ui->Fonts().PixelBytes(), 0);
}

TEST_F(GlUIDrawTest, TheToggleKeyShowsTheConsoleOverTheGameAndIsKeptFromIt) {
    LogConsole console;
    ui->SetConsole(&console);
    console.Write(LogLevel::Error, "boom");
    // Pixels lit in the top part of the screen, where the console's window opens.
    auto lit = [&](const PixelImage& image) {
        int n = 0;
        // The region is 120 rows by 180 columns, 21600 pixels, and the check further down wants
        // more than half of them lit. Each pixel adds at most one to the count.
        for (int y = kHeight - 140; y < kHeight - 20; ++y)
            for (int x = 10; x < 190; ++x) n += At(image, x, y).r > 0.03f || At(image, x, y).b > 0.03f;
        return n;
    };
    EXPECT_EQ(lit(Frame()), 0) << "hidden: nothing over the (black) game";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKQUOTE;
    EXPECT_TRUE(binding->HandleEvent(key)) << "the game never sees the toggle key";
    // SDL reports a typed key twice, as a key press and as text. The console is found visible
    // after both, so the text event must not toggle it back.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "`");
    EXPECT_TRUE(binding->HandleEvent(typed)) << "nor the character it types";
    EXPECT_TRUE(console.IsVisible());
    EXPECT_GT(lit(Frame()), 180 * 120 / 2) << "the console's window covers the top of the screen";

    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_LEFT;
    // With the console open, a key other than the toggle is still left to the game.
    EXPECT_FALSE(binding->HandleEvent(other));
    EXPECT_TRUE(binding->HandleEvent(key));
    EXPECT_FALSE(console.IsVisible());
    // The console is a local that dies before TearDown destroys the backend, so the backend's
    // pointer to it is cleared first.
    ui->SetConsole(nullptr);
}

}  // namespace
}  // namespace qb
