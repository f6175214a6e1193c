// Virtual cameras and the brain: the framing body, which vcam is shown, cuts and blends.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Compares camera poses within a small tolerance, component by component, so a failure names the
// axis that is off. The tests place virtual cameras, then either ask one for its state directly or
// add a brain and step the world, which moves the real camera. The brain picks the enabled virtual
// camera with the highest priority, cuts to the first one it shows and blends to later ones if it
// has a blend time. The timing checks count on default steps of 1/60 s.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class VirtualCameraTest : public test::EngineTest {
protected:
    // The pose is set before the component is added, because adding it to an active object enables
    // it at once.
    VirtualCamera& MakeVcam(const char* name, const VirtualCameraDef& def, Vector3 position = {0, 0, 0},
                            Vector3 euler = {0, 0, 0}) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        return object.AddComponent<VirtualCamera>(def);
    }
    // Adds the Camera before the brain on the same object and keeps its address. The camera
    // pointer is null until this has been called.
    CameraBrain& MakeBrain(float blend) {
        GameObject& object = GameObject::Create("Main Camera");
        camera = &object.AddComponent<Camera>();
        return object.AddComponent<CameraBrain>(CameraBrainDef{.defaultBlend = blend});
    }
    Camera* camera = nullptr;
};

TEST_F(VirtualCameraTest, FramingBodyStandsBehindTheTrackedPointAndKeepsItsOwnRotation) {
    VirtualCamera& vcam =
        MakeVcam("Match", {.trackedObjectOffset = {0, 1, 0}, .cameraDistance = 10}, {0, 0, 0}, {55, 0, 0});
    GameObject& target = GameObject::Create("Player");
    target.transform().SetPosition({3, 0, 4});
    vcam.SetFollow(&target);

    Vector3 forward = vcam.transform().Forward();
    CameraState state = vcam.UpdateState();
    // The tracked point is the target plus the offset, (3, 0, 4) + (0, 1, 0) = (3, 1, 4); the
    // camera stands 10 units back from it along its own view direction.
    ExpectNear(state.position, Vector3(3, 1, 4) - forward * 10.0f);
    // UpdateState also moves the virtual camera's transform to the position it returns.
    ExpectNear(vcam.transform().Position(), state.position);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(state.rotation, vcam.transform().Rotation()), 1.0f, 1e-5f);

    target.transform().SetPosition({-2, 0, 9});
    ExpectNear(vcam.UpdateState().position, Vector3(-2, 1, 9) - forward * 10.0f);

    // A destroyed target leaves the vcam where it last framed it.
    Vector3 last = vcam.transform().Position();
    Destroy(target);
    // The target is destroyed at the end of a frame, so Follow reads null after this step.
    world.Step();
    EXPECT_EQ(vcam.Follow(), nullptr);
    ExpectNear(vcam.UpdateState().position, last);
}

TEST_F(VirtualCameraTest, TheHighestPriorityIsShownAndTheLatestEnabledWinsATie) {
    VirtualCamera& low = MakeVcam("Low", {.priority = 10});
    VirtualCamera& first = MakeVcam("First", {.priority = 20});
    VirtualCamera& second = MakeVcam("Second", {.priority = 20});
    EXPECT_EQ(VirtualCamera::Highest(), &second);

    second.gameObject().SetActive(false);
    EXPECT_EQ(VirtualCamera::Highest(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Highest(), &low);
    first.SetEnabled(true);
    second.gameObject().SetActive(true);
    EXPECT_EQ(VirtualCamera::Highest(), &second);
    // Off and on again makes First the latest enabled, although it was created before Second, so
    // the tie follows enabling and not creation.
    first.gameObject().SetActive(false);
    first.gameObject().SetActive(true);
    EXPECT_EQ(VirtualCamera::Highest(), &first) << "enabled again, it is the latest";
    EXPECT_EQ(VirtualCamera::LiveCameras().size(), 3u);
}

TEST_F(VirtualCameraTest, TheBrainCutsToTheFirstVcamThenBlendsEasedToTheNext) {
    VirtualCamera& home = MakeVcam("Home", {.priority = 10, .fieldOfView = 40}, {0, 6, -12}, {20, 0, 0});
    VirtualCamera& match = MakeVcam("Match", {.priority = 20, .fieldOfView = 60}, {10, 20, 0}, {60, 0, 0});
    // Must be off before the first step, or its priority of 20 would put it on screen ahead of
    // Home.
    match.gameObject().SetActive(false);
    CameraBrain& brain = MakeBrain(2.0f);

    world.Step();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &home);
    EXPECT_FALSE(brain.IsBlending()) << "nothing was shown before: a cut";
    ExpectNear(camera->transform().Position(), {0, 6, -12});
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40);

    match.gameObject().SetActive(true);
    home.gameObject().SetActive(false);
    world.Step();  // the change: the blend starts where the camera stands
    EXPECT_TRUE(brain.IsBlending());
    ExpectNear(camera->transform().Position(), {0, 6, -12});

    // Eased in and out: a quarter of the time covers less than a sixth of the way (smoothstep(0.25) = 0.15625),
    // half the time half of it.
    for (int i = 0; i < 30; ++i) world.Step();
    // 30 steps are 0.5 s, a quarter of the 2 s blend, and 0.15625 of the 10 units along x is
    // 1.5625.
    EXPECT_NEAR(camera->transform().Position().x, 1.5625f, 0.01f);
    for (int i = 0; i < 30; ++i) world.Step();
    // Halfway between (0, 6, -12) and (10, 20, 0); the field of view is likewise midway between 40
    // and 60.
    ExpectNear(camera->transform().Position(), {5, 13, -6}, 0.01f);
    EXPECT_NEAR(camera->FieldOfView(), 50, 0.01f);
    EXPECT_TRUE(brain.IsBlending());

    // Together with the 60 steps before, this makes 121, one more than the 120 of the blend, so
    // rounding in the summed time cannot leave it unfinished.
    for (int i = 0; i < 61; ++i) world.Step();
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(camera->transform().Position(), {10, 20, 0});
    EXPECT_NEAR(glm::dot(camera->transform().Rotation(), match.transform().Rotation()), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60);
}

TEST_F(VirtualCameraTest, ACutWithoutBlendTimeAndACameraLeftAloneWithoutVcams) {
    VirtualCamera& a = MakeVcam("A", {.priority = 10}, {1, 2, 3});
    CameraBrain& brain = MakeBrain(0.0f);
    world.Step();
    // Created after A has been shown, so this is a real change of camera, which a blend time of
    // zero turns into a cut.
    VirtualCamera& b = MakeVcam("B", {.priority = 20}, {7, 8, 9});
    world.Step();
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(camera->transform().Position(), {7, 8, 9});

    a.gameObject().SetActive(false);
    b.gameObject().SetActive(false);
    // With no virtual camera left the brain does not write to the camera, so it stays where B had
    // put it.
    world.Step();
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    ExpectNear(camera->transform().Position(), {7, 8, 9});
}

}  // namespace
}  // namespace qb
