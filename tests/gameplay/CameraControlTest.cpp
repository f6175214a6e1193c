// The camera manager: home and match cameras switching and following, the projecting camera, and the
// per-screen-type settings.
#include "gameplay/CameraControl.h"

#include <gtest/gtest.h>

#include "gameplay/CameraRig.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Checks the camera manager against a rig built in a fresh test world, where one projecting camera
// is moved by a brain and two virtual cameras, home and match, say where it should stand. The
// fixture builds the rig and keeps pointers to the manager and the three cameras. A test calls the
// manager, reads the switches that take effect at once, then steps the world, because the
// projecting camera reaches its place as frames run. The closing test leaves the rig out and calls
// the manager with its references unset.
void ExpectNear(const qb::Vector3& actual, const qb::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraControlTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        // Set before Build reads the definition. The tests that wait out a blend run 1.1 s, so a
        // value above that would make their position checks fail.
        definition.blendSeconds = 1;
        CameraRig::Build(definition, world.engine.scene());
        control = CameraControl::I();
        camera = control->GetComponent<qb::Camera>();
        home = control->normalVcam.Get();
        match = control->battlefieldVcam.Get();
    }
    // Steps whole frames until the clock reaches the end time, so it may overshoot by part of a
    // frame but does not stop short.
    void RunFor(float seconds) {
        float end = qb::Time::TimeSinceStart() + seconds;
        while (qb::Time::TimeSinceStart() < end) world.Step();
    }
    // Where the match camera should stand: the target plus the tracked offset, then back along the
    // camera's view by its distance. With offset (0, 1, 0), distance 10 and a view along +z, a
    // target at (3, 0, 5) gives (3, 1, -5).
    qb::Vector3 Framing(const qb::Vector3& target) const {
        return target + definition.battlefield.lens.trackedObjectOffset -
               match->transform().Forward() * definition.battlefield.lens.cameraDistance;
    }

    CameraRig::Definition definition;
    CameraControl* control = nullptr;
    qb::Camera* camera = nullptr;
    qb::VirtualCamera* home = nullptr;
    qb::VirtualCamera* match = nullptr;
};

TEST_F(CameraControlTest, TheMainCameraIsTheProjectingCameraFromTheStart) {
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(CameraControl::MainCam.Get(), camera);
    EXPECT_EQ(CameraControl::ActiveCam.Get(), camera);
    EXPECT_TRUE(home->gameObject().ActiveSelf());
    EXPECT_FALSE(match->gameObject().ActiveSelf());
    // The brain needs a frame to carry the projecting camera to the home camera's place.
    world.Step();
    ExpectNear(camera->transform().Position(), definition.home.position);
}

TEST_F(CameraControlTest, TheMatchCameraFollowsThePlayerAndTheHomeCameraReturns) {
    // A frame with the home camera live comes first, so that the switch below has a view to blend
    // from.
    world.Step();
    qb::GameObject& player = qb::GameObject::Create("Player");
    player.transform().SetPosition({3, 0, 5});
    control->EnableBattlefieldVcam(true, &player);
    EXPECT_TRUE(match->gameObject().ActiveSelf());
    EXPECT_FALSE(home->gameObject().ActiveSelf());
    EXPECT_EQ(match->Follow(), &player);

    // A single frame into a blend of one second, so it must still be under way.
    world.Step();
    EXPECT_TRUE(camera->GetComponent<qb::CameraBrain>()->IsBlending()) << "the brain blends to the match camera";
    // Longer than the one-second blend, so the position is compared with the final framing and not
    // with a point between the two cameras.
    RunFor(1.1f);
    ExpectNear(camera->transform().Position(), Framing({3, 0, 5}));
    EXPECT_FLOAT_EQ(camera->FieldOfView(), definition.battlefield.lens.fieldOfView);

    player.transform().SetPosition({-6, 0, 2});
    // One frame is enough once the blend is over: the follow is expected to arrive without lag.
    world.Step();
    ExpectNear(camera->transform().Position(), Framing({-6, 0, 2}));  // it keeps following

    // Switching back must also clear the follow target, or the inactive match camera would keep a
    // reference to the player.
    control->EnableBattlefieldVcam(false, nullptr);
    EXPECT_EQ(match->Follow(), nullptr);
    EXPECT_FALSE(match->gameObject().ActiveSelf());
    EXPECT_TRUE(home->gameObject().ActiveSelf());
    RunFor(1.1f);
    ExpectNear(camera->transform().Position(), definition.home.position);
    EXPECT_EQ(CameraControl::ActiveCam.Get(), camera) << "switching vcams leaves the projecting camera";
}

TEST_F(CameraControlTest, TheHomeCameraCanFollowAndTheMainCameraRefreshesAFrameLater) {
    qb::GameObject& target = qb::GameObject::Create("Preview");
    control->SetFollowTarget(&target, true);
    EXPECT_EQ(home->Follow(), &target);
    // Passing true switches the projecting camera's object off at once, and the next frame
    // switches it on again.
    EXPECT_FALSE(camera->gameObject().ActiveSelf());
    world.Step();
    EXPECT_TRUE(camera->gameObject().ActiveSelf());
    // With false there is no such refresh: the object is still active although no frame has run
    // since the call.
    control->SetFollowTarget(nullptr, false);
    EXPECT_EQ(home->Follow(), nullptr);
    EXPECT_TRUE(camera->gameObject().ActiveSelf());
}

TEST_F(CameraControlTest, TheActiveCameraSwitchesBetweenTheMainCameraAndAnother) {
    qb::Camera& other = qb::GameObject::Create("Portrait Camera").AddComponent<qb::Camera>();
    // The flag says whether the main camera is the active one. Giving way disables the main
    // camera's component, and returning enables it again.
    control->ChangeActiveCamera(false, &other);
    EXPECT_EQ(CameraControl::ActiveCam.Get(), &other);
    EXPECT_FALSE(camera->Enabled());
    control->ChangeActiveCamera(true, nullptr);
    EXPECT_EQ(CameraControl::ActiveCam.Get(), camera);
    EXPECT_TRUE(camera->Enabled());
}

TEST_F(CameraControlTest, ProjectionsGoThroughTheGivenOrTheMainCamera) {
    // Moves the camera to its home place first, since the expected values are read from its
    // current position.
    world.Step();
    const qb::Vector3 point(1, 0, 4);
    // The camera itself supplies the expected value, so the test holds for whatever screen size is
    // in use. The manager returns just x and y.
    qb::Vector3 expected = camera->WorldToScreenPoint(point);
    qb::Vector2 screen = control->WorldToScreenPoint(point);
    EXPECT_FLOAT_EQ(screen.x, expected.x);
    EXPECT_FLOAT_EQ(screen.y, expected.y);

    qb::Camera& other = qb::GameObject::Create("Other").AddComponent<qb::Camera>();
    // Stands far from the home camera, so that using the wrong camera would show in the result.
    other.transform().SetPosition({0, 50, 0});
    qb::Vector3 throughOther = other.WorldToScreenPoint(point);
    EXPECT_FLOAT_EQ(control->WorldToScreenPoint(point, &other).y, throughOther.y);

    qb::GameObject& panel = qb::GameObject::Create("Panel");
    qb::RectTransform& rect = panel.AddComponent<qb::RectTransform>();
    panel.transform().SetPosition({100, 200, 0});
    // The panel is neither scaled nor rotated, so the local point is the screen point minus the
    // panel's position: a screen point of (500, 300) would give (400, 100).
    qb::Vector2 local = control->WorldToLocalPointInRectangle(rect, point, true);
    EXPECT_NEAR(local.x, expected.x - 100, 0.01f);
    EXPECT_NEAR(local.y, expected.y - 200, 0.01f);
    // A rectangle scaled flat cannot place any point.
    panel.transform().SetLocalScale({0, 1, 1});
    EXPECT_EQ(control->WorldToLocalPointInRectangle(rect, point, false), qb::Vector2(0, 0));
}

TEST_F(CameraControlTest, SettingsOfAScreenTypeAreMadeFromTheHomeCameraUntilTheListReachesIt) {
    // With the list empty, asking for the tall phone, which has index 3, must fill entries 0 to 3
    // and so leave four.
    control->configurations.clear();
    control->currentDeviceType = ScreenType::TallPhone;
    // Set before the first getter call, because the new entries copy the home camera's values at
    // that moment.
    home->SetTrackedObjectOffset({0, 3.25f, 0});
    EXPECT_FLOAT_EQ(control->OffsetY(), 3.25f);
    ASSERT_EQ(control->configurations.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const CameraConfiguration& c = control->configurations[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.screenType, static_cast<ScreenType>(i));
        EXPECT_FLOAT_EQ(c.offsetY, 3.25f);
        EXPECT_FLOAT_EQ(c.fieldOfView, home->FieldOfView());
        EXPECT_FLOAT_EQ(c.cameraDistance, home->CameraDistance());
        EXPECT_NEAR(c.rotateX, definition.home.rotation.x, 1e-3f);
    }

    // A setter stores the value in the current type's entry and applies it to the home camera.
    home->transform().SetEulerAngles({20, 30, 0});
    // Replaces the x angle alone: (20, 30, 0) becomes (35, 30, 0), and the turn about y must
    // survive.
    control->SetRotateX(35);
    ExpectNear(home->transform().EulerAngles(), {35, 30, 0}, 1e-2f);
    control->SetFieldOfView(50);
    control->SetCameraDistance(21);
    control->SetOffsetY(1.5f);
    EXPECT_FLOAT_EQ(home->FieldOfView(), 50);
    EXPECT_FLOAT_EQ(home->CameraDistance(), 21);
    EXPECT_FLOAT_EQ(home->TrackedObjectOffset().y, 1.5f);
    const CameraConfiguration& tall = control->configurations[3];
    EXPECT_FLOAT_EQ(tall.rotateX, 35);
    EXPECT_FLOAT_EQ(tall.fieldOfView, 50);
    EXPECT_FLOAT_EQ(tall.cameraDistance, 21);
    EXPECT_FLOAT_EQ(tall.offsetY, 1.5f);
    EXPECT_FLOAT_EQ(control->configurations[2].offsetY, 3.25f) << "other types keep theirs";

    // Entries made in the content are used as they are.
    control->currentDeviceType = ScreenType::Tablet;
    // The tablet's entry has index 1. The home camera still has a field of view of 50, so reading
    // 33 shows that the getter takes the stored entry and does not refresh it from the camera.
    control->configurations[1].fieldOfView = 33;
    EXPECT_FLOAT_EQ(control->FieldOfView(), 33);
}

// Covers the manager before a rig exists: each call must return quietly with its scene references
// null, and projections give (0, 0).
TEST(CameraControlAloneTest, WithoutItsSceneReferencesTheCallsDoNothing) {
    qb::test::TestWorld world;
    CameraControl& control = *CameraControl::I();
    EXPECT_EQ(CameraControl::MainCam.Get(), nullptr);
    control.EnableBattlefieldVcam(true, nullptr);
    control.SetFollowTarget(nullptr, true);
    control.ChangeActiveCamera(true, nullptr);
    EXPECT_EQ(control.WorldToScreenPoint({1, 2, 3}), qb::Vector2(0, 0));
    // With no home camera to copy from, the new entry keeps its built-in distance.
    EXPECT_FLOAT_EQ(control.CameraDistance(), 16) << "the record's default";
    // Gives work put off to a later frame, such as the refresh asked for by SetFollowTarget, time
    // to run before the log is checked for errors.
    world.StepFrames(2);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace quorble
