// Small scenes drawn by the GL backend in a hidden window (Xvfb when there is no display), checked by the
// colours of their pixels: meshes, materials and render modes, water, shadows, particles, trails, previews.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIObject3D.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlRenderBackend.h"
#include "platform/window/Window.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"
#include "support/window/TestDisplay.h"
#include "support/window/TextureReadBack.h"

namespace qb {
namespace {

// Draws small scenes through a real GL window attached to a test engine and judges them by sampled
// pixels and by the renderer's counters. The usual path is to build a camera and meshes, step the
// world, read the frame back and project world points to the pixels that should show them. Colour
// checks use tolerances or comparisons between two places, since lighting and waves alter the
// exact values. The window is small and its size fixed, so sample positions can be worked out from
// these two constants.
constexpr int kWidth = 135;
constexpr int kHeight = 240;

// The name is more than a label: a material called "Water" is drawn with moving waves, while one
// called "Tiles" with the same colour stays still.
std::shared_ptr<Material> Colored(std::string name, Color color) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetMainColor(color);
    return m;
}

// The object belongs to the scene and the returned reference points at its component, so callers
// may go on changing it while the world exists.
MeshRenderer& MakeMesh(std::string_view name, PrimitiveType shape, Vector3 position, Vector3 scale,
                       std::shared_ptr<Material> material) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetPrimitive(shape);
    r.SetSharedMaterial(std::move(material));
    return r;
}

// How far apart two colours are (largest component difference, alpha left out).
float Distance(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Gives each test a fresh engine with a hidden window attached to it. Tests are skipped where no
// display can be had.
class GlRenderTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and leaves the window null, which is why TearDown
        // checks the pointer before using it.
        if (!test::TestDisplay::Ensure())
            GTEST_SKIP() << "no display for GL tests: " << test::TestDisplay::SkipReason();
        // Vsync is off, so frames do not wait for a display's refresh.
        auto made = Window::Create(WindowDef{.width = kWidth, .height = kHeight, .vsync = false, .hidden = true});
        ASSERT_TRUE(made) << made.ErrorMessage();
        window = std::move(made.Value());
        window->Attach(world.engine);
    }
    void TearDown() override {
        // The window is detached while the engine still exists, since the world is a member of the
        // base class and is destroyed after this. A test may have detached already, so a second
        // Detach has to be harmless.
        if (window) window->Detach();
        window.reset();
    }

    // A camera looking down at the origin from the side of −z (perspective), or straight down (orthographic).
    Camera& MakeCamera(bool topDown, Color background = {0.9f, 0.9f, 0.95f, 1}) {
        GameObject& go = GameObject::Create("Main Camera");
        // The object carries the main camera tag, which marks it as the scene's main camera.
        go.SetTag(Camera::kMainCameraTag);
        auto& cam = go.AddComponent<Camera>();
        cam.SetBackgroundColor(background);
        if (topDown) {
            go.transform().SetPosition({0, 20, 0});
            // A pitch of 90 degrees looks straight down, so world x runs across the picture and z
            // runs up it.
            go.transform().SetEulerAngles({90, 0, 0});
            cam.SetOrthographic(true);
            cam.SetOrthographicSize(6);
        } else {
            go.transform().SetPosition({0, 10, -10});
            go.transform().SetEulerAngles({45, 0, 0});
        }
        return cam;
    }

    // Renders one frame and reads it back.
    PixelImage Frame() {
        // The step draws the frame through the attached window, so the read must come after it.
        world.Step();
        return window->ReadFrame();
    }

    // The pixel where a world point lands (image rows from the top).
    Color AtWorld(const PixelImage& image, const Camera& cam, Vector3 world) {
        // Screen points count y from the bottom and image rows count from the top, hence the flip.
        // The further -1 on both axes centres the 3x3 block: screen point (67, 120) lies in row
        // 240 - 1 - 120 = 119, and the block starts at (66, 118). Averaging nine pixels softens
        // edges and rounding.
        Vector3 s = cam.WorldToScreenPoint(world);
        return image.Average(static_cast<int>(s.x) - 1, kHeight - 1 - static_cast<int>(s.y) - 1, 3, 3);
    }

    // This stays null when the test was skipped.
    std::unique_ptr<Window> window;
};

TEST_F(GlRenderTest, WaterAndAMeshShowInTheirColoursAndTheBackgroundFillsTheRest) {
    const Color water{0.1f, 0.35f, 0.8f, 1};
    Camera& cam = MakeCamera(false, {0.95f, 0.6f, 0.2f, 1});
    // Shadow casting is turned off for the water plane, which leaves the crate as the mesh that
    // casts.
    MakeMesh("Surface", PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Colored("Water", water)).SetCastShadows(false);
    auto crate = Colored("Crate", {1, 1, 1, 1});
    crate->SetColor("_BaseColor", {0.9f, 0.15f, 0.1f, 1});
    MakeMesh("Crate", PrimitiveType::Box, {0, 0.5f, 0}, {2, 1, 2}, crate);
    PixelImage image = Frame();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The crate is 1 high and centred at 0.5, so y = 1 is its top face.
    Color box = AtWorld(image, cam, {0, 1, 0});
    EXPECT_GT(box.r, 0.5f);
    EXPECT_LT(box.g, 0.3f) << "white main colour × _BaseColor: the crate is red";
    // This block lies close to the bottom edge, where the tilted camera sees water in front of the
    // crate: columns 57 to 76 and rows 220 to 231.
    Color near = image.Average(kWidth / 2 - 10, kHeight - 20, 20, 12);
    EXPECT_LT(Distance(near, water), 0.25f) << near.r << " " << near.g << " " << near.b;
    EXPECT_GT(near.b, near.r + 0.3f);
    // The top rows look past the water's far edge.
    EXPECT_LT(Distance(image.Average(0, 0, kWidth, 4), {0.95f, 0.6f, 0.2f, 1}), 0.01f);
    // The water and the crate each need at least one draw. The check is a lower bound, so a
    // renderer that splits a mesh into more draws still passes.
    EXPECT_GE(window->Renderer().LastStats().meshDraws, 2);
}

TEST_F(GlRenderTest, WaterMovesWithGameTimeAroundItsColour) {
    const Color water{0.1f, 0.35f, 0.8f, 1};
    MakeCamera(false);
    MakeMesh("Surface", PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Colored("Water", water));
    PixelImage first = Frame();
    world.StepSeconds(0.5f);
    PixelImage later = Frame();
    // The patch leaves a margin of 20 pixels at each side and covers rows 170 to 229, the nearer
    // part of the water.
    const int x = 20, y = kHeight - 70, w = kWidth - 40, h = 60;
    // Two measures are needed: the largest change of a single pixel shows that the waves move, and
    // the averages show that the colour as a whole stays put.
    float changed = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) changed = std::max(changed, Distance(first.At(px, py), later.At(px, py)));
    EXPECT_GT(changed, 0.03f) << "the waves move";
    EXPECT_LT(Distance(first.Average(x, y, w, h), later.Average(x, y, w, h)), 0.05f);
    EXPECT_LT(Distance(later.Average(x, y, w, h), water), 0.25f);

    // The same plane with another material name is flat: it does not change.
    world.engine.scene().FindObjectByName("Surface")->GetComponent<MeshRenderer>()->SetSharedMaterial(
        Colored("Tiles", water));
    PixelImage flat1 = Frame();
    world.StepSeconds(0.5f);
    PixelImage flat2 = Frame();
    // The limit is far below the 0.03 that the waves must exceed, so even a faint remaining
    // animation would fail here.
    EXPECT_LT(Distance(flat1.At(kWidth / 2, kHeight - 40), flat2.At(kWidth / 2, kHeight - 40)), 0.005f);
}

// Four boxes with the same red at alpha 0.4 stand side by side over blue ground, differing in
// their render mode. They are 1.2 wide and 1.6 apart, so a gap of 0.4 keeps each sample clear of
// its neighbours.
TEST_F(GlRenderTest, RenderModesBlendAsTheirTableSays) {
    Camera& cam = MakeCamera(true, {0, 0, 0, 1});
    MakeMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, Colored("Ground", {0.1f, 0.1f, 0.9f, 1}));
    struct Case {
        const char* name;
        RenderMode mode;
        float x;
    };
    const Case cases[] = {{"Opaque", RenderMode::Opaque, -2.4f},
                          {"Cutout", RenderMode::Cutout, -0.8f},
                          {"Fade", RenderMode::Fade, 0.8f},
                          {"Transparent", RenderMode::Transparent, 2.4f}};
    for (const Case& c : cases) {
        auto m = Colored(c.name, {0.9f, 0.1f, 0.1f, 0.4f});
        // The mode is set on the material before the mesh is made, so the first frame already
        // draws with it.
        m->SetRenderMode(c.mode);
        MakeMesh(c.name, PrimitiveType::Box, {c.x, 1, 0}, {1.2f, 0.2f, 1.2f}, m);
    }
    PixelImage image = Frame();
    // The boxes reach 0.6 from the centre line, so at z = 2.5 the ground is uncovered. It serves
    // as the reference for the other samples.
    Color ground = AtWorld(image, cam, {0, 0, 2.5f});
    // The boxes are centred at y = 1 and 0.2 high, so 1.1 is the top face.
    Color opaque = AtWorld(image, cam, {-2.4f, 1.1f, 0});
    Color cutout = AtWorld(image, cam, {-0.8f, 1.1f, 0});
    Color fade = AtWorld(image, cam, {0.8f, 1.1f, 0});
    Color transparent = AtWorld(image, cam, {2.4f, 1.1f, 0});
    EXPECT_GT(opaque.r, 0.6f);
    EXPECT_LT(opaque.b, 0.2f) << "opaque ignores alpha";
    EXPECT_LT(Distance(cutout, ground), 0.06f) << "alpha 0.4 is below the cut-off: nothing drawn";
    // Before lighting, a plain blend at alpha 0.4 gives red 0.4 * 0.9 + 0.6 * 0.1 = 0.42 and blue
    // 0.4 * 0.1 + 0.6 * 0.9 = 0.58. The limits leave room for lighting on both sides.
    for (Color blended : {fade, transparent}) {
        EXPECT_GT(blended.r, ground.r + 0.2f);
        EXPECT_GT(blended.b, 0.3f) << "the ground shows through";
    }
}

TEST_F(GlRenderTest, BlocksLayersAndCullingMasksDecideWhatIsDrawn) {
    Camera& cam = MakeCamera(true, {0, 0, 0, 1});
    MeshRenderer& left =
        MakeMesh("Left", PrimitiveType::Box, {-2, 0, 0}, {1.5f, 1, 1.5f}, Colored("Green", {0, 1, 0, 1}));
    MakeMesh("Right", PrimitiveType::Box, {2, 0, 0}, {1.5f, 1, 1.5f}, Colored("Grey", {0.5f, 0.5f, 0.5f, 1}))
        .gameObject()
        .SetLayer(5);
    MaterialPropertyBlock block;
    // The block's _Color replaces the material's green instead of multiplying it, and is then
    // multiplied by _BaseColor: (1, 0, 0) * (1, 1, 0) = (1, 0, 0). If the material's colour came
    // through, the green check below would fail.
    block.SetColor("_Color", {1, 0, 0, 1});
    block.SetColor("_BaseColor", {1, 1, 0, 1});
    left.SetPropertyBlock(block);
    PixelImage image = Frame();
    Color l = AtWorld(image, cam, {-2, 0.5f, 0});
    EXPECT_GT(l.r, 0.6f) << "block _Color red × block _BaseColor yellow";
    EXPECT_LT(l.g, 0.1f);
    // The grey box is checked while it is still visible. Without this, its absence after the mask
    // changes would prove nothing.
    EXPECT_GT(AtWorld(image, cam, {2, 0.5f, 0}).r, 0.3f);

    // This mask has each bit set except bit 5, so the left box, which was given no layer, is not
    // affected.
    cam.SetCullingMask(~(1 << 5));
    image = Frame();
    EXPECT_LT(Distance(AtWorld(image, cam, {2, 0.5f, 0}), {0, 0, 0, 1}), 0.01f) << "layer 5 is culled";
}

TEST_F(GlRenderTest, CastersShadeTheGroundOnTheSunsSide) {
    Camera& cam = MakeCamera(true);
    MakeMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, Colored("Ground", {0.8f, 0.8f, 0.8f, 1}));
    MakeMesh("Caster", PrimitiveType::Box, {0, 4, 0}, {1, 0.2f, 1}, Colored("Caster", {1, 1, 1, 1}));
    // The sun travels along (−0.35, −1, 0.45): a caster 4 up shades the ground 1.4 left and 1.8 ahead.
    PixelImage image = Frame();
    // The offset is the sun's direction scaled by the height of 4: 4 * -0.35 = -1.4 and 4 * 0.45 =
    // 1.8. The lit sample mirrors it through the centre, so both points lie equally far from the
    // caster.
    Color shaded = AtWorld(image, cam, {-1.4f, 0, 1.8f});
    Color lit = AtWorld(image, cam, {1.4f, 0, -1.8f});
    EXPECT_LT(shaded.r, lit.r - 0.2f) << shaded.r << " vs " << lit.r;
    EXPECT_GT(window->Renderer().LastStats().shadowDraws, 0);

    // With the caster's shadow off, the same spot must match the lit ground of the first frame.
    // This shows that the darkness came from the shadow and not from where the point lies.
    world.engine.scene().FindObjectByName("Caster")->GetComponent<MeshRenderer>()->SetCastShadows(false);
    image = Frame();
    EXPECT_LT(Distance(AtWorld(image, cam, {-1.4f, 0, 1.8f}), lit), 0.02f);
}

TEST_F(GlRenderTest, ParticlesAndTrailsDrawOverTheGround) {
    Camera& cam = MakeCamera(true, {0, 0, 0, 1});
    MakeMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, Colored("Ground", {0.1f, 0.1f, 0.1f, 1}));
    GameObject& sparks = GameObject::Create("Sparks");
    sparks.transform().SetPosition({-2, 1, 2});
    // At 200 particles a second, the 20 steps that follow are enough to build up a visible cloud.
    sparks.AddComponent<ParticleSystem>(
        ParticleSystemDef{.startSize = 0.6f, .startColor = {1, 1, 0, 1}, .emissionRate = 200});
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({-3, 0.5f, -2});
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.SetSharedMaterial(Colored("Trail", {0, 1, 1, 1}));
    // One frame is drawn before the ball moves, so the trail begins at its starting position.
    Frame();
    for (int i = 1; i <= 20; ++i) {
        // Twenty moves of 0.3 take the ball from x = -3 to x = 3. The world steps after each move
        // so that the trail can pick up the points between.
        ball.transform().SetPosition({-3.0f + 0.3f * static_cast<float>(i), 0.5f, -2});
        world.Step();
    }
    // The frame of the last step is read directly, as another step would age the particles and the
    // trail.
    PixelImage image = window->ReadFrame();
    EXPECT_GT(window->Renderer().LastStats().particles, 0);
    EXPECT_EQ(window->Renderer().LastStats().trails, 1);

    // Somewhere round the emitter the yellow particles cover the dark ground.
    Vector3 s = cam.WorldToScreenPoint({-2, 1, 2});
    float brightest = 0;
    // Particles do not sit at fixed pixels, so a square of 25 by 25 round the emitter is searched
    // for the best match.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            Color c = image.At(static_cast<int>(s.x) + dx, kHeight - 1 - static_cast<int>(s.y) + dy);
            // The smaller of red and green minus blue measures how yellow a pixel is: pure yellow
            // gives 1, and the grey ground gives 0.
            brightest = std::max(brightest, std::min(c.r, c.g) - c.b);
        }
    EXPECT_GT(brightest, 0.3f);
    // The ribbon lies along the ball's path, brighter toward the newest end.
    Color newer = AtWorld(image, cam, {2.4f, 0.5f, -2});
    Color older = AtWorld(image, cam, {-1.5f, 0.5f, -2});
    EXPECT_GT(newer.g, 0.5f);
    EXPECT_GT(newer.b, 0.5f);
    EXPECT_GT(newer.g, older.g);
}

TEST_F(GlRenderTest, OverlayDrawsIntoTheWindowsFrameBufferAfterTheScene) {
    MakeCamera(true, {0, 0, 1, 1});
    GLint bound = -1, viewport[4] = {};
    int calls = 0;
    // The GL state is read inside the callback, since the frame buffer and viewport need to be
    // right at that moment. The references to local variables stay valid because the overlay is
    // replaced before the test ends.
    window->SetOverlay([&](int w, int h) {
        ++calls;
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        gl::GetIntegerv(GL_VIEWPORT, viewport);
        gl::ClearColor(1, 0, 1, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    });
    // Frames must be kept for LastFrame to have a picture to return after RunFrame.
    window->SetKeepFrames(true);
    window->RunFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<unsigned>(bound), window->FrameBuffer());
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    // The scene's background is blue and the overlay clears to magenta, so magenta in the middle
    // shows that the overlay ran after the scene.
    EXPECT_LT(Distance(window->LastFrame().At(kWidth / 2, kHeight / 2), {1, 0, 1, 1}), 0.01f);
    FrameTimes t = window->LastFrameTimes();
    EXPECT_EQ(t.frames, 1);
    EXPECT_GE(t.totalMs, t.renderingMs);

    // An overlay that leaves a scissor on (as UI renderers clip) must not clip the next frame's scene.
    window->SetOverlay([](int, int) {
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(0, 0, 1, 1);
    });
    // Two frames are needed. The first ends with the scissor left on, and the second shows whether
    // the scene resets it. If it did not, the clear would reach just one corner pixel and the
    // middle would not turn blue.
    window->RunFrame();
    window->RunFrame();
    EXPECT_LT(Distance(window->LastFrame().At(kWidth / 2, kHeight / 2), {0, 0, 1, 1}), 0.01f);
}

TEST_F(GlRenderTest, UIObjectPreviewRendersItsObjectIntoATransparentTexture) {
    GameObject& canvas = test::MakeCanvas();
    GameObject& slot = test::MakeRect(canvas, "Preview", {200, 200});
    auto& preview = slot.AddComponent<UIObject3D>();
    MeshRenderer& shown =
        MakeMesh("Skin", PrimitiveType::Sphere, {0, 0, 0}, {1, 1, 1}, Colored("Skin", {0.2f, 0.9f, 0.2f, 1}));
    // Show hands the sphere to the preview widget, which is what later supplies the object to
    // draw.
    preview.Show(shown.gameObject());
    MakeCamera(false);
    world.Step();
    // The layout is computed before the draw list is built, so the widget's rectangle is up to
    // date when its command is written.
    UISystem::UpdateLayout();
    UIDrawList list = UISystem::BuildDrawList();
    // The pointer refers into the draw list, so the list must stay alive and unchanged while the
    // command is in use, up to the end of the test.
    const UIDrawCommand* command = nullptr;
    for (const UIDrawCommand& c : list.commands)
        if (c.kind == UIDrawCommand::Kind::Object3D) command = &c;
    ASSERT_NE(command, nullptr);

    unsigned texture = window->Renderer().PreviewTexture(*command, 32, 32);
    ASSERT_NE(texture, 0u);
    // PreviewTexture draws into a target of its own. If it left that bound, later drawing of the
    // frame would land in the preview.
    GLint bound = -1;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), window->FrameBuffer()) << "the frame's target is restored";

    std::vector<std::uint8_t> pixels = test::ReadTexture(*window, texture, 32, 32);
    // The lambda holds the vector by reference, so it reads the new picture once the pixels are
    // replaced below. Pixel (16, 16) starts at byte (16 * 32 + 16) * 4 = 2112.
    auto at = [&](int x, int y) { return &pixels[static_cast<std::size_t>((y * 32 + x) * 4)]; };
    EXPECT_GT(at(16, 16)[1], 150) << "the green sphere in the middle";
    EXPECT_LT(at(16, 16)[0], 100);
    EXPECT_EQ(at(16, 16)[3], 255);
    // The corner has alpha 0, so whatever lies behind the widget shows round the object.
    EXPECT_EQ(at(0, 0)[3], 0) << "transparent round it";

    // The camera looks at the preview space's origin: an offset moves the object in the picture. One unit down
    // at 5 units and 30 degrees puts the sphere's centre 1 / (5 tan 15°) of the half height below the middle.
    preview.SetSettings({.objectOffset = {0, -1, 0}});
    world.Step();
    // The old command is used again on purpose: it names the preview's root, and the changed
    // offset is picked up without building a new draw list.
    const unsigned lowTexture = window->Renderer().PreviewTexture(*command, 32, 32);
    ASSERT_NE(lowTexture, 0u);
    pixels = test::ReadTexture(*window, lowTexture, 32, 32);
    // tan 15° is about 0.268, so the shift is 16 / 1.34 = 11.9, rounded to 12 pixels, and the
    // centre lands in row 16 - 12 = 4.
    const int lowered = 16 - static_cast<int>(std::lround(16 / (5 * std::tan(15 * math::Deg2Rad))));  // GL rows go up
    EXPECT_EQ(at(16, 16)[3], 0) << "the middle is empty";
    EXPECT_EQ(at(16, lowered)[3], 255) << "the sphere stands below it";
    EXPECT_GT(at(16, lowered)[1], 150);

    // The widget's object gone: no texture, nothing drawn.
    UIDrawCommand gone = *command;
    // The change is made on a copy, so the original command remains usable for the next check.
    gone.previewRoot = {};
    EXPECT_EQ(window->Renderer().PreviewTexture(gone, 32, 32), 0u);
    // A width of 0 also yields no texture, even though the object is still there.
    EXPECT_EQ(window->Renderer().PreviewTexture(*command, 0, 32), 0u);
}

TEST_F(GlRenderTest, AUIPreviewDrawsTheParticlesOfItsOwnSpaceAndTheWorldCameraLeavesThemOut) {
    GameObject& canvas = test::MakeCanvas();
    auto& preview = test::MakeRect(canvas, "Preview", {200, 200}).AddComponent<UIObject3D>();
    auto& other = test::MakeRect(canvas, "Other", {200, 200}).AddComponent<UIObject3D>();
    // The three emitters differ in name and colour and are given no position, so what keeps them
    // apart in the pictures is the space they belong to.
    auto sparks = [](std::string_view name, Color color) -> ParticleSystem& {
        return GameObject::Create(name).AddComponent<ParticleSystem>(
            ParticleSystemDef{.startSize = 0.6f, .startColor = color, .emissionRate = 200});
    };
    ParticleSystem& effect = sparks("Effect", {1, 1, 0, 1});
    preview.AddToSpace(effect.gameObject());
    ParticleSystem& elsewhere = sparks("Elsewhere", {0, 1, 1, 1});
    other.AddToSpace(elsewhere.gameObject());
    // This emitter is added to no preview space, so it stays in the world that the main camera
    // draws.
    ParticleSystem& match = sparks("Match", {1, 0, 1, 1});
    Camera& cam = MakeCamera(true, {0, 0, 0, 1});
    // The mask takes the preview layer out of the main camera's view. The particle count below
    // depends on it.
    cam.SetCullingMask(~(1 << UIObject3D::PreviewLayer));
    // Ten steps give the emitters time to produce particles, and the assertion that follows makes
    // sure the count is not zero.
    for (int i = 0; i < 10; ++i) world.Step();
    ASSERT_GT(effect.ParticleCount(), 0);
    EXPECT_EQ(window->Renderer().LastStats().particles, match.ParticleCount()) << "the match's only";

    UISystem::UpdateLayout();
    UIDrawList list = UISystem::BuildDrawList();
    const UIDrawCommand* command = nullptr;
    // Two widgets add an Object3D command each, so the kind alone is not enough and the source id
    // picks the right one.
    for (const UIDrawCommand& c : list.commands)
        if (c.kind == UIDrawCommand::Kind::Object3D && c.source == preview.Id()) command = &c;
    ASSERT_NE(command, nullptr);
    const unsigned texture = window->Renderer().PreviewTexture(*command, 32, 32);
    ASSERT_NE(texture, 0u) << "its space holds an effect";
    EXPECT_EQ(window->Renderer().LastStats().previewParticles, effect.ParticleCount())
        << "its own effect's, not the other space's nor the match's";
    std::vector<std::uint8_t> pixels = test::ReadTexture(*window, texture, 32, 32);
    int yellow = 0, otherColours = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Pixels with alpha 0 are background and say nothing about which effect was drawn.
        if (pixels[i + 3] == 0) continue;
        // Yellow needs strong red and green with little blue. Both foreign effects, cyan and
        // magenta, are full of blue, so the blue test in the other branch finds either of them.
        if (pixels[i] > 60 && pixels[i + 1] > 60 && pixels[i + 2] < pixels[i] / 4)
            ++yellow;
        else if (pixels[i + 2] > 60)
            ++otherColours;
    }
    EXPECT_GT(yellow, 20) << "the effect round the space's origin";
    EXPECT_EQ(otherColours, 0);

    // The effect over: an empty space costs no pass and gives no texture.
    effect.Stop(true);
    world.Step();
    EXPECT_EQ(window->Renderer().PreviewTexture(*command, 32, 32), 0u);
    EXPECT_EQ(window->Renderer().LastStats().previewParticles, 0);
}

TEST_F(GlRenderTest, CaptureWritesTheLastFrameAsPngAndRefusesBadRequests) {
    MakeCamera(true, {0.2f, 0.8f, 0.3f, 1});
    test::TempFolder folder;
    std::string path = (folder.Path() / "shot.png").string();
    // Capturing runs the three frames itself, so no step is needed before it, and the frame times
    // averaged below cover those three.
    Result<void> shot = window->CaptureAfterFrames(3, path, &world.clock);
    ASSERT_TRUE(shot) << shot.ErrorMessage();
    EXPECT_TRUE(std::filesystem::file_size(path) > 0);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Screenshot written to"));
    EXPECT_LT(Distance(window->LastFrame().At(3, 3), {0.2f, 0.8f, 0.3f, 1}), 0.01f);
    EXPECT_EQ(window->AverageFrameTimes().frames, 3);

    // A request for 0 frames is refused with a message, as there would be no frame to write.
    EXPECT_EQ(window->CaptureAfterFrames(0, path).ErrorMessage(),
              "Screenshot not taken: 0 frames asked, at least 1 needed");
    // The folder "missing" does not exist, so the file cannot be created and the error comes back
    // as a failed result.
    Result<void> unwritable = window->CaptureAfterFrames(1, (folder.Path() / "missing" / "x.png").string());
    EXPECT_FALSE(unwritable);
    // Detaching comes last because the earlier captures need the engine to draw their frames.
    window->Detach();
    EXPECT_EQ(window->CaptureAfterFrames(1, path).ErrorMessage(),
              "Screenshot not taken: no engine is attached to the window");
}

TEST_F(GlRenderTest, ResizingTheWindowResizesTheScreensTheGameSees) {
    SDL_SetWindowSize(window->SdlWindow(), 180, 240);
    // The resize arrives as an event after an unknown delay, so the loop pumps events up to 50
    // times with 10 ms between, about half a second at most.
    for (int i = 0; i < 50 && window->Width() != 180; ++i) {
        window->PumpEvents();
        SDL_Delay(10);
    }
    ASSERT_EQ(window->Width(), 180) << "no resize event arrived";
    // The new size has to reach both the render system and the UI, which are asked separately
    // here.
    EXPECT_EQ(RenderSystem::GetScreenSize().width, 180);
    EXPECT_EQ(RenderSystem::GetScreenSize().height, 240);
    EXPECT_EQ(UISystem::ScreenSize(), Vector2(180, 240));
    MakeCamera(true, {1, 0, 0, 1});
    PixelImage image = Frame();
    EXPECT_EQ(image.width, 180);
    // The last column and row lie outside the old width of 135, so the background colour there
    // shows that the drawing area grew along with the window.
    EXPECT_LT(Distance(image.At(179, 239), {1, 0, 0, 1}), 0.01f);
}

}  // namespace
}  // namespace qb
