// Camera projection: eye space has x right, y up and z forward (the object's own axes).
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"

namespace qb {
namespace {
// Depth this close to the camera plane is nudged off it, so projections stay finite.
constexpr float kMinDepth = 1e-6f;
}  // namespace

// Nothing is cached: each call walks the render system's list again, so retagging a camera or
// deactivating its object shows in the next call. With no render system the result is null, as
// when no camera matches.
Camera* Camera::Main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->Cameras())
        if (c->IsActiveAndEnabled() && c->gameObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

// The caller gets a vector of its own, so enabling or disabling cameras while looping over it does
// not disturb the loop. The pointers in it do not own the cameras.
std::vector<Camera*> Camera::AllCameras() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->Cameras() : std::vector<Camera*>{};
}

// Both ends keep the tangent of the half angle usable: at 0° the view would have no height to
// divide by, and at 180° the tangent has no finite value.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Near is settled first because the limit on far is measured from the stored value:
    // SetClipPlanes(0, 0) gives near 0.0001 and far 0.0011, so the projection's depth range does
    // not collapse.
    near_ = std::max(nearPlane, 1e-4f);
    far_ = std::max(farPlane, near_ + 1e-3f);
}

void Camera::SetOrthographicSize(float halfHeight) { orthographicSize_ = std::max(halfHeight, 1e-4f); }

float Camera::Aspect() const {
    if (aspect_ > 0) return aspect_;
    ScreenSize s = RenderSystem::GetScreenSize();
    return static_cast<float>(s.width) / static_cast<float>(s.height);
}

// Zero and negative values are stored as 0, the mark that makes Aspect() fall back to the screen's
// ratio.
void Camera::SetAspect(float aspect) { aspect_ = aspect > 0 ? aspect : 0; }

int Camera::PixelWidth() const { return RenderSystem::GetScreenSize().width; }
int Camera::PixelHeight() const { return RenderSystem::GetScreenSize().height; }

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our eye looks along +z; the GL eye looks along −z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    if (orthographic_) {
        float h = orthographicSize_, w = h * aspect;
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(fieldOfView_ * math::Deg2Rad, aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 eye = glm::inverse(t.Rotation()) * (world - t.Position());
    float aspect = Aspect();
    float halfHeight, halfWidth;
    if (orthographic_) {
        halfHeight = orthographicSize_;
    } else {
        // The nudge keeps the sign of the depth, so a point just behind the plane still projects
        // mirrored. Only the divisor is nudged; the z returned below is the untouched eye depth.
        float depth = std::abs(eye.z) < kMinDepth ? (eye.z < 0 ? -kMinDepth : kMinDepth) : eye.z;
        halfHeight = std::tan(fieldOfView_ * 0.5f * math::Deg2Rad) * depth;
    }
    halfWidth = halfHeight * aspect;
    // Eye offsets of −half..half map to 0..1. At 60° and depth 10 the half height is about 5.77,
    // so a point 5.77 above the axis lands at y = 1.
    return {eye.x / halfWidth * 0.5f + 0.5f, eye.y / halfHeight * 0.5f + 0.5f, eye.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    // Inverse of WorldToViewportPoint: viewport.z must hold the depth, since in perspective it
    // scales the offsets. With z = 0 every perspective viewport point falls on the camera's own
    // position.
    float halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * math::Deg2Rad) * viewport.z;
    float halfWidth = halfHeight * Aspect();
    Vector3 eye((viewport.x * 2 - 1) * halfWidth, (viewport.y * 2 - 1) * halfHeight, viewport.z);
    return t.Position() + t.Rotation() * eye;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

CameraRay Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The z passed in is ignored; the ray's origin is on the near plane in both modes.
    // Orthographic rays are parallel, while perspective ones spread, so their direction comes from
    // a second point on the far plane.
    Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return {onNear, transform().Forward()};
    Vector3 onFar = ViewportToWorldPoint({viewport.x, viewport.y, far_});
    return {onNear, math::Normalized(onFar - onNear)};
}

CameraRay Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() { RenderSystem::Enlist(&RenderSystem::cameras_, this); }
void Camera::OnDisable() { RenderSystem::Delist(&RenderSystem::cameras_, this); }

}  // namespace qb
