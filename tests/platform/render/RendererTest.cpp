// Renderers and the headless record: shared and own materials, property blocks, render modes, shadows,
// visibility, draw order, backends (and backends that want no frames) and the screen size.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Puts renderers into a test world, steps it and reads back the frame that the render system built
// from them. Settings on renderers, materials and meshes are picked up when a frame is built, so a
// test changes them first, steps, and then looks at the record. The headless backend keeps the
// last frame; other tests swap in a counting backend or switch recording off to see who receives
// frames. Backends are installed by plain pointer, so a test hands control back to the headless
// one before its own backend goes out of scope.
class RendererTest : public test::EngineTest {
protected:
    // Sets a mesh and a material on a new object, a box unless told otherwise. A null material is
    // accepted and makes the renderer draw white. Objects are enabled in the order of these calls,
    // which decides the draw order among equal queues.
    MeshRenderer& Make(const char* name, std::shared_ptr<Material> material, PrimitiveType type = PrimitiveType::Box) {
        MeshRenderer& r = GameObject::Create(name).AddComponent<MeshRenderer>();
        r.SetPrimitive(type);
        r.SetSharedMaterial(std::move(material));
        return r;
    }
    // Gives the last recorded frame, so at least one step must come first. Draw pointers found in
    // it are looked up again after a later step, which records a new frame.
    const RenderFrame& Frame() { return RenderSystem::Headless().LastFrame(); }
};

TEST_F(RendererTest, OwnMaterialCopiesLeaveTheSharedOneAlone) {
    auto stone = std::make_shared<Material>("Stone");
    MeshRenderer& a = Make("A", stone);
    MeshRenderer& b = Make("B", stone);
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());

    const std::shared_ptr<Material>& own = a.material();
    EXPECT_NE(own, stone);
    EXPECT_EQ(own->Name(), "Stone (Instance)");
    EXPECT_EQ(a.material(), own) << "made once";
    EXPECT_EQ(a.sharedMaterial(), own) << "the renderer now holds its copy";
    // The copy turns red while Stone stays white, which shows that the two do not share their
    // colour.
    own->SetMainColor({1, 0, 0, 1});
    EXPECT_EQ(stone->MainColor(), Color(1, 1, 1, 1));

    // Changing the shared material reaches every renderer still sharing it, not the copy.
    stone->SetMainColor({0, 0, 1, 1});
    // The draws carry colours taken when the frame is built, so both changes need this step to
    // show.
    world.Step();
    EXPECT_EQ(Frame().FindMesh("A")->color, Color(1, 0, 0, 1));
    EXPECT_EQ(Frame().FindMesh("B")->color, Color(0, 0, 1, 1));

    // A shared material set again is shared again; the next material() copies it afresh.
    a.SetSharedMaterial(stone);
    EXPECT_EQ(a.sharedMaterial(), stone);
    EXPECT_NE(a.material(), stone);
}

TEST_F(RendererTest, MaterialsCopiesEveryMaterialOnce) {
    auto m1 = std::make_shared<Material>("One");
    auto m2 = std::make_shared<Material>("Two");
    MeshRenderer& r = Make("Multi", nullptr);
    // The null sits in the middle on purpose: dropping it moves Two from index 2 to index 1, and
    // the checks below use the closed-up positions.
    r.SetSharedMaterials({m1, nullptr, m2});
    ASSERT_EQ(r.sharedMaterials().size(), 2u) << "null entries are dropped";
    // Held by value, so the later comparison still has the first copy whatever materials() does to
    // the list.
    auto first = r.material();
    EXPECT_EQ(r.sharedMaterials()[1], m2) << "material() copies the first only";
    const auto& all = r.materials();
    EXPECT_EQ(all[0], first) << "an own copy is not copied again";
    EXPECT_EQ(all[1]->Name(), "Two (Instance)");
    world.Step();
    EXPECT_EQ(Frame().CountMeshes("Multi"), 2) << "one draw per material";
}

TEST_F(RendererTest, PropertyBlockOverridesTheDrawWithoutTouchingMaterials) {
    auto skin = std::make_shared<Material>("Skin");
    MeshRenderer& r = Make("Hero", skin);
    MaterialPropertyBlock block;
    block.SetColor("_Color", {0, 1, 0, 0.3f});
    block.SetFloat("_Glossiness", 0.9f);
    // From here the block's colour wins over the material's: the material stays white, the draw
    // becomes green with alpha 0.3.
    r.SetPropertyBlock(block);
    block.SetColor("_Color", {1, 1, 0, 1});  // the renderer keeps its own copy
    world.Step();
    const MeshDraw* d = Frame().FindMesh("Hero");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->color, Color(0, 1, 0, 0.3f));
    // The colour is already worked into the draw, while a property such as _Glossiness reaches the
    // backend through this block.
    ASSERT_NE(d->block, nullptr);
    EXPECT_FLOAT_EQ(d->block->GetFloat("_Glossiness"), 0.9f);
    EXPECT_EQ(skin->MainColor(), Color(1, 1, 1, 1));

    MaterialPropertyBlock saved;
    r.GetPropertyBlock(saved);
    EXPECT_EQ(saved.GetColor("_Color"), Color(0, 1, 0, 0.3f));
    // Setting an empty block is the way to remove one: the draw loses its block pointer and falls
    // back to the material's white.
    r.SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(r.HasPropertyBlock());
    world.Step();
    EXPECT_EQ(Frame().FindMesh("Hero")->block, nullptr);
    EXPECT_EQ(Frame().FindMesh("Hero")->color, Color(1, 1, 1, 1));
}

TEST_F(RendererTest, RecordCarriesModeQueueMatrixAndShadowsInDrawOrder) {
    auto glass = std::make_shared<Material>("Glass");
    glass->SetRenderMode(RenderMode::Transparent);
    auto leaves = std::make_shared<Material>("Leaves");
    leaves->SetRenderMode(RenderMode::Cutout);
    // Window is created first but must be drawn last, so the order below can come only from the
    // queues and not from creation.
    MeshRenderer& window = Make("Window", glass, PrimitiveType::Plane);
    Make("Tree", leaves, PrimitiveType::Sphere);
    MeshRenderer& ground = Make("Ground", std::make_shared<Material>("Dirt"), PrimitiveType::Plane);
    window.transform().SetPosition({1, 2, 3});
    window.SetCastShadows(false);
    ground.gameObject().SetLayer(8);
    world.Step();
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.meshes.size(), 3u);
    EXPECT_EQ(f.meshes[0].name, "Ground") << "lower queues first";
    EXPECT_EQ(f.meshes[1].name, "Tree");
    EXPECT_EQ(f.meshes[2].name, "Window");
    EXPECT_EQ(f.meshes[1].mode, RenderMode::Cutout);
    EXPECT_EQ(f.meshes[1].queue, 2450);
    EXPECT_EQ(f.meshes[2].mode, RenderMode::Transparent);
    EXPECT_FALSE(f.meshes[2].castShadows);
    EXPECT_TRUE(f.meshes[0].castShadows);
    EXPECT_EQ(f.meshes[0].layer, 8);
    // Column 3 of a glm matrix holds the translation, so this compares the position in the draw
    // with the one set on the transform.
    EXPECT_EQ(Vector3(f.meshes[2].world[3]), Vector3(1, 2, 3));
    EXPECT_EQ(f.meshes[1].mesh, Mesh::Primitive(PrimitiveType::Sphere));

    // Switching modes shows on the next frame.
    window.material()->SetRenderMode(RenderMode::Opaque);
    // material() gave the window its own copy, so Glass itself keeps its transparent mode. The
    // window now shares the queue of Ground and, enabled before it, moves to the front.
    world.Step();
    EXPECT_EQ(Frame().FindMesh("Window")->mode, RenderMode::Opaque);
    EXPECT_EQ(Frame().meshes.front().name, "Window") << "equal queues keep the order renderers were enabled";
}

TEST_F(RendererTest, OnlyVisibleRenderersWithValidMeshesAreRecorded) {
    // The expected error is announced before the frames that log it. With a single vertex the
    // valid index is 0, so in {0, 1, 2} the first bad entry is the 1 at position 1.
    world.ExpectError("Mesh renderer on Bad not drawn: mesh Broken: index 1 names vertex 1 of 1");
    // Four renderers are left out for four different reasons: component disabled, object inactive,
    // no mesh, and a mesh whose indices do not fit its vertices. Plain is the control that must
    // still be drawn.
    MeshRenderer& off = Make("Off", nullptr);
    off.SetEnabled(false);
    MeshRenderer& hidden = Make("Hidden", nullptr);
    hidden.gameObject().SetActive(false);
    Make("NoMesh", nullptr).SetMesh(nullptr);
    auto broken = std::make_shared<Mesh>("Broken");
    broken->SetVertices({{0, 0, 0}});
    broken->SetIndices({0, 1, 2});
    Make("Bad", nullptr).SetMesh(broken);
    MeshRenderer& plain = Make("Plain", nullptr);
    // Three frames, so that an error logged per frame would count 3 instead of 1.
    world.StepFrames(3);
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].name, "Plain");
    EXPECT_EQ(f.meshes[0].material, nullptr);
    EXPECT_EQ(f.meshes[0].color, Color(1)) << "no material draws white";
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Mesh renderer on Bad not drawn: mesh Broken"), 1) << "said once";

    // Mending the mesh brings it back; destroying a renderer takes it out.
    broken->SetIndices({0, 0, 0});
    // The mesh is shared with the renderer, so the new indices reach it without another SetMesh.
    // {0, 0, 0} has no area, but each index names an existing vertex, which is enough to be drawn.
    Destroy(plain.gameObject());
    hidden.gameObject().SetActive(true);
    // Destruction waits for the end of a frame, so two steps make sure the record read below was
    // built after Plain was gone.
    world.StepFrames(2);
    EXPECT_NE(Frame().FindMesh("Bad"), nullptr);
    EXPECT_NE(Frame().FindMesh("Hidden"), nullptr);
    EXPECT_EQ(Frame().FindMesh("Plain"), nullptr);
}

// A backend of the test's own, to see the seam.
struct CountingBackend final : RenderBackend {
    int frames = 0;
    std::size_t meshes = 0;
    // Answers WantsFrames. While it is false, Render is not called and both counters stand still.
    bool wants = true;
    // Keeps the mesh count and not the frame, so nothing here depends on how long the frame lives.
    void Render(const RenderFrame& frame) override {
        ++frames;
        meshes = frame.meshes.size();
    }
    bool WantsFrames() const override { return wants; }
};

TEST_F(RendererTest, AnotherBackendGetsTheFrameAndNullRestoresTheHeadlessOne) {
    Make("Box", nullptr);
    CountingBackend backend;
    // The render system gets a pointer to a local object, so SetBackend(nullptr) has to run before
    // this test returns.
    RenderSystem::SetBackend(&backend);
    world.StepFrames(2);
    EXPECT_EQ(backend.frames, 2);
    EXPECT_EQ(backend.meshes, 1u);
    // Read just before the handover, so the difference of 1 below is the single frame drawn after
    // the headless backend is restored.
    std::int64_t recorded = RenderSystem::Headless().FramesRendered();
    RenderSystem::SetBackend(nullptr);
    world.Step();
    EXPECT_EQ(backend.frames, 2);
    EXPECT_EQ(RenderSystem::Headless().FramesRendered(), recorded + 1);
    EXPECT_EQ(&RenderSystem::Backend(), &RenderSystem::Headless());
}

// A run that reads no frames builds none, while everything the Render stage advances still advances; trails
// only age (no one sees where they would have gone) and start afresh once frames are drawn again.
TEST_F(RendererTest, ABackendThatWantsNoFramesGetsNoneAndTheSimulationGoesOn) {
    MeshRenderer& box = Make("Box", nullptr);
    GameObject& ball = GameObject::Create("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.SetMinVertexDistance(0.5f);
    world.Step();
    ASSERT_NE(Frame().FindMesh("Box"), nullptr);
    const std::int64_t recorded = RenderSystem::Headless().FramesRendered();
    const std::int64_t builtIn = Frame().frame;

    RenderSystem::Headless().SetRecording(false);
    // Box is switched off while nothing is recorded, which lets the checks tell the old frame,
    // still showing it, from a newly built one.
    box.gameObject().SetActive(false);
    // Each move is 1 unit, twice the minimum distance, so a trail that still took points would
    // gain one per step here.
    for (int i = 1; i <= 4; ++i) {
        ball.transform().SetPosition({static_cast<float>(i), 0, 0});
        world.Step();
    }
    EXPECT_EQ(RenderSystem::Headless().FramesRendered(), recorded) << "nothing recorded";
    EXPECT_EQ(Frame().frame, builtIn) << "the last recorded frame stays as it was";
    EXPECT_NE(Frame().FindMesh("Box"), nullptr);
    EXPECT_EQ(trail.PositionCount(), 1) << "the trail keeps its point until it ages out, and takes no new ones";

    RenderSystem::Headless().SetRecording(true);
    world.Step();
    EXPECT_EQ(RenderSystem::Headless().FramesRendered(), recorded + 1);
    EXPECT_EQ(Frame().FindMesh("Box"), nullptr) << "recording again shows the frame as it is now";
    ASSERT_NE(Frame().FindTrail("Ball"), nullptr);
    // The positions 1, 2 and 3 were passed while no frames were built, so they leave no points;
    // the newest point comes last, at index 1.
    EXPECT_EQ(Frame().FindTrail("Ball")->points.size(), 2u) << "the old point and where the ball is now";
    EXPECT_EQ(trail.GetPosition(1), Vector3(4, 0, 0));
    // 0.01 s is shorter than one default frame of 1/60 s, so two frames are enough to age out both
    // points.
    trail.SetTime(0.01f);
    RenderSystem::Headless().SetRecording(false);
    world.StepFrames(2);
    EXPECT_EQ(trail.PositionCount(), 0) << "points still age out while nothing draws";
    RenderSystem::Headless().SetRecording(true);

    // The same holds for any backend.
    CountingBackend backend;
    backend.wants = false;
    RenderSystem::SetBackend(&backend);
    world.StepFrames(2);
    EXPECT_EQ(backend.frames, 0);
    // The answer is asked for again as frames go by: changing it takes effect on the next step
    // without installing the backend anew.
    backend.wants = true;
    world.Step();
    EXPECT_EQ(backend.frames, 1);
    RenderSystem::SetBackend(nullptr);
}

// The headless record takes the built frame over instead of copying it: frames in a row stay whole.
TEST_F(RendererTest, EveryRecordedFrameIsTheWholeFrameOfItsStep) {
    std::vector<MeshRenderer*> boxes;
    for (const char* name : {"A", "B", "C"}) boxes.push_back(&Make(name, nullptr));
    world.Step();
    // Frame numbers are compared with this start value, so the loop also finds a frame that was
    // skipped or recorded twice.
    std::int64_t last = Frame().frame;
    for (int step = 0; step < 6; ++step) {
        // A different set each frame: 3, 2, 1, 3, 2, 1 boxes.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->gameObject().SetActive(static_cast<int>(i) < 3 - step % 3);
        world.Step();
        const RenderFrame& f = Frame();
        // After a larger frame, entries left over in reused storage would make this count too
        // high; going from 1 box back to 3 checks the other direction.
        EXPECT_EQ(f.meshes.size(), static_cast<std::size_t>(3 - step % 3)) << "step " << step;
        EXPECT_EQ(f.frame, ++last) << "step " << step;
        // A stays on throughout. When three boxes return, B is enabled before C, so the draw order
        // still matches the order in the vector.
        for (std::size_t i = 0; i < f.meshes.size(); ++i) EXPECT_EQ(f.meshes[i].name, boxes[i]->gameObject().Name());
    }
}

TEST_F(RendererTest, ScreenSizeIsRecordedAndBadSizesAreRefused) {
    world.ExpectError("Screen size 0 x 500 refused: both sides must be at least 1 pixel");
    world.ExpectError("Screen size 500 x -1 refused: both sides must be at least 1 pixel");
    // Checks the starting width first, so the 1920 found later is known to come from the call
    // below.
    EXPECT_EQ(RenderSystem::GetScreenSize().width, 1080);
    RenderSystem::SetScreenSize(1920, 1080);
    // One bad width and one bad height, each paired with a valid side. Both are refused whole: the
    // recorded size stays 1920 x 1080 and no side is taken over alone.
    RenderSystem::SetScreenSize(0, 500);
    RenderSystem::SetScreenSize(500, -1);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Screen size"), 2);
    world.Step();
    EXPECT_EQ(Frame().screenWidth, 1920);
    EXPECT_EQ(Frame().screenHeight, 1080);
}

// Uses plain TEST because two engines must live one after the other, while the fixture would keep
// its own world alive for the whole test.
TEST(RenderSystemTest, EachEngineStartsWithItsOwnState) {
    {
        test::TestWorld first;
        RenderSystem::SetScreenSize(640, 480);
        GameObject::Create("Box").AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Box);
        first.Step();
        EXPECT_EQ(RenderSystem::Headless().LastFrame().meshes.size(), 1u);
    }
    // The render system goes away with its engine, so between the two worlds there is none to
    // find.
    EXPECT_EQ(RenderSystem::Find(), nullptr);
    test::TestWorld second;
    EXPECT_EQ(RenderSystem::GetScreenSize().width, 1080);
    GameObject::Create("Ball").AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Sphere);
    second.Step();
    const RenderFrame& f = RenderSystem::Headless().LastFrame();
    // A leftover Box from the first world would make this 2, just as a leftover 640 would have
    // failed the width check above.
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].name, "Ball");
}

}  // namespace
}  // namespace qb
