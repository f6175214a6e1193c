// Camera: a view of the scene from its object's transform (looking along its forward axis, z), with the
// conversions between world, viewport and screen points.
//
//   Camera* cam = Camera::Main();                         the first enabled camera tagged "MainCamera"
//   Vector3 s = cam->WorldToScreenPoint(enemy.Position()); pixels from the bottom-left; z = depth
//   Vector3 w = cam->ScreenToWorldPoint({x, y, 10});       the point 10 units in front of the camera
//   CameraRay r = cam->ScreenPointToRay({x, y});           from the near plane into the scene
//
// Viewport points run 0..1 across the screen (0,0 bottom left); screen points are pixels of the screen
// size the render system holds (RenderSystem::SetScreenSize); the z of both is the distance in front of
// the camera along its forward axis, in world units. A point behind the camera projects mirrored, as the
// maths gives it (callers that need a point in front move it first). The camera's scale is ignored.
// Defaults: perspective, 60° vertical field of view, near 0.3, far 1000, orthographic size 5 (half the
// height in world units), aspect from the screen size, depth 0, every layer, black background.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace qb {

// A half-line: origin and unit direction.
struct CameraRay {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
    QB_COMPONENT(Camera)
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    // The first camera (in the order enabled) that is enabled, on an active object, tagged "MainCamera";
    // null when there is none.
    static Camera* Main();
    // Every enabled camera, in the order enabled.
    static std::vector<Camera*> AllCameras();

    // Vertical field of view in degrees, kept in 1..179.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Planes in world units; near is kept above 0 and far above near.
    float NearClipPlane() const { return near_; }
    float FarClipPlane() const { return far_; }
    void SetClipPlanes(float nearPlane, float farPlane);
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight);
    // Width over height: the screen's unless set; ResetAspect goes back to the screen's.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0; }
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    int CullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    const Color& BackgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& color) { background_ = color; }
    int PixelWidth() const;
    int PixelHeight() const;

    // GL-convention matrices for the drawing backend: world → eye (eye looks down −z) and eye → clip.
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    CameraRay ViewportPointToRay(const Vector3& viewport) const;
    CameraRay ScreenPointToRay(const Vector3& screen) const;
    CameraRay ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float aspect_ = 0;  // 0: the screen's
    int depth_ = 0;
    int cullingMask_ = -1;
    Color background_{0, 0, 0, 1};
};

}  // namespace qb
