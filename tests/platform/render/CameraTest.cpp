// Cameras: projection round trips, known points, rays, matrices, aspect, and the main camera lookup.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// The tests place a camera through its transform and compare its conversions between world,
// viewport and screen with each other, with values worked out by hand and with its matrices.
// Viewport coordinates run from 0 to 1 and screen coordinates in pixels, and both carry the depth
// before the camera in z, which the way back to the world needs. The aspect comes from the screen
// size held by RenderSystem until a camera sets its own. The last test goes on to the lookup among
// several cameras and their order in a rendered frame.
class CameraTest : public test::EngineTest {
protected:
    Camera& Make(const char* name, Vector3 position, Vector3 euler) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldScreenRoundTripInPerspectiveAndOrthographic) {
    Camera& cam = Make("Cam", {1, 8, -6}, {40, 15, 0});
    // The points need not be visible: in perspective the last one lands at a viewport y of about
    // 1.23, above the screen, and must still survive the round trip.
    const Vector3 points[] = {{0, 0, 0}, {2.5f, 1, 3}, {-4, 0.5f, 10}, {1, 8, 20}};
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.SetOrthographic(ortho);
        for (const Vector3& p : points) {
            Vector3 s = cam.WorldToScreenPoint(p);
            EXPECT_GT(s.z, 0) << "in front of the camera";
            // The depth in s.z goes back in with the pixel position; without it the point could be
            // anywhere along the ray.
            Vector3 back = cam.ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
            Vector3 v = cam.WorldToViewportPoint(p);
            EXPECT_NEAR(glm::distance(cam.ViewportToWorldPoint(v), p), 0, 1e-3f);
            // The tolerance is wider here because the distance is in pixels, not world units.
            EXPECT_NEAR(glm::distance(cam.ViewportToScreenPoint(v), s), 0, 1e-2f);
            // The ray through the screen point passes through the world point.
            CameraRay ray = cam.ScreenPointToRay(Vector2(s));
            Vector3 toPoint = p - ray.origin;
            // This is the part of toPoint that lies along the ray. It equals toPoint exactly when
            // the point is on the ray's line, and the formula holds for a direction of length 1,
            // which is checked below.
            Vector3 along = ray.direction * glm::dot(toPoint, ray.direction);
            EXPECT_NEAR(glm::distance(along, toPoint), 0, 1e-3f);
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        }
    }
}

TEST_F(CameraTest, KnownPointsOnAPortraitScreen) {
    Camera& cam = Make("Cam", {0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(cam.Aspect(), 1080.0f / 1920.0f);
    // A point straight ahead lands at the middle of 1080 by 1920, with its depth of 10 in z.
    Vector3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_FLOAT_EQ(centre.z, 10);
    // The top edge of a 60° view at depth d is d·tan(30°) up.
    float top = 10 * std::tan(30 * math::Deg2Rad);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, top, 10}).y, 1, 1e-5f);
    // With top about 5.77 and an aspect of 0.5625, the right edge at depth 10 is about 3.25 from
    // the centre.
    EXPECT_NEAR(cam.WorldToViewportPoint({top * cam.Aspect(), 0, 10}).x, 1, 1e-5f);
    // Right of the camera is right on screen; behind it mirrors.
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, 540);
    EXPECT_LT(cam.WorldToScreenPoint({1, 0, -5}).z, 0);
    // The depth is 0 here, so a plain perspective divide would give infinity or NaN.
    Vector3 onPlane = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y)) << "a point on the camera plane stays finite";

    RenderSystem::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1920.0f / 1080.0f) << "the aspect follows the screen";
    // An aspect set by hand takes the place of the screen's until ResetAspect gives it up.
    cam.SetAspect(1);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1);
    cam.ResetAspect();
    EXPECT_EQ(cam.PixelWidth(), 1920);

    cam.SetOrthographic(true);
    cam.SetOrthographicSize(4);
    cam.SetAspect(1);
    // The depth of 50 plays no part: without perspective, the top edge is 4 up at any distance.
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 4, 50}).y, 1, 1e-5f) << "orthographic size is half the height";
    CameraRay ray = cam.ViewportPointToRay({0.25f, 0.5f, 0});
    EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
    // Size 4 with aspect 1 makes the view 8 wide, so viewport x 0.25 starts at (0.25 - 0.5) * 8 =
    // -2. Orthographic rays differ in origin and share the direction checked above.
    EXPECT_NEAR(ray.origin.x, -2, 1e-5f);
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    Camera& cam = Make("Cam", {3, 5, -2}, {30, -20, 0});
    cam.SetClipPlanes(0.5f, 200);
    const Vector3 p(1, 2, 6);
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.SetOrthographic(ortho);
        Vector4 clip = cam.ProjectionMatrix() * cam.ViewMatrix() * Vector4(p, 1);
        // The divide matters in perspective, where w grows with depth; in orthographic view w is
        // 1. The result runs from -1 to 1, so half of it plus 0.5 gives the viewport value: 0
        // becomes 0.5, the middle.
        Vector3 ndc = Vector3(clip) / clip.w;
        Vector3 v = cam.WorldToViewportPoint(p);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
        // The point lies between the clip planes at 0.5 and 200, so its depth must fall strictly
        // inside the range from -1 to 1.
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_F(CameraTest, SettingsAreKeptInRange) {
    Camera& cam = Make("Cam", {0, 0, 0}, {0, 0, 0});
    cam.SetFieldOfView(0);
    EXPECT_FLOAT_EQ(cam.FieldOfView(), 1);
    cam.SetFieldOfView(500);
    EXPECT_FLOAT_EQ(cam.FieldOfView(), 179);
    // Both values are negative and in the wrong order. The test asks for a positive near plane and
    // a far plane beyond it, not for particular numbers.
    cam.SetClipPlanes(-1, -5);
    EXPECT_GT(cam.NearClipPlane(), 0);
    EXPECT_GT(cam.FarClipPlane(), cam.NearClipPlane());
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedSo) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& ui = Make("UICam", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), nullptr) << "untagged";
    Camera& first = Make("Main", {0, 0, 0}, {0, 0, 0});
    first.gameObject().SetTag("MainCamera");
    Camera& second = Make("Backup", {0, 0, 0}, {0, 0, 0});
    second.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // The disabled camera drops out of this list too, which leaves the untagged one and the
    // second.
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    ui.SetDepth(5);
    // Lower depth comes first in the frame, so the depths reverse the order in which these two
    // cameras were made.
    second.SetDepth(-1);
    world.Step();
    const RenderFrame& f = RenderSystem::Headless().LastFrame();
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].name, "Backup") << "by depth";
    EXPECT_EQ(f.cameras[1].name, "UICam");
    Destroy(second.gameObject());
    world.Step();
    // The first camera still has its tag but is disabled, and the UI camera has no tag, so no
    // candidate is left.
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace qb
