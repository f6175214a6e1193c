// The camera manager: the two virtual cameras, the projecting camera and the per-screen-type settings.
#include "gameplay/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/DeviceInfo.h"
#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

// The reference comes in by value, so the coroutine keeps its own copy across the wait. It is
// resolved again after the frame because the object may be gone by then.
qb::Task<void> SwitchOnNextFrame(qb::Ref<qb::GameObject> object) {
    co_await qb::Tasks::NextFrame();
    if (qb::GameObject* o = object.Get()) o->SetActive(true);
}

}  // namespace

// Both statics start on the same camera, so ActiveCam is usable before any ChangeActiveCamera
// call. The device type is read once here and afterwards picks the entry that every getter and
// setter works on.
void CameraControl::Awake() {
    MainCam = GetComponent<qb::Camera>();
    ActiveCam = MainCam;
    currentDeviceType = DeviceInfo::DeviceType();
}

void CameraControl::OnDestroy() {
    // The statics must not outlive the camera they name.
    qb::Camera* own = GetComponent<qb::Camera>();
    // Each static is cleared only while it still names this object's camera. A camera that has
    // since taken its place, such as one given to ChangeActiveCamera, stays published.
    if (own && MainCam.Get() == own) MainCam.Reset();
    if (own && ActiveCam.Get() == own) ActiveCam.Reset();
}

void CameraControl::EnableBattlefieldVcam(bool isEnable, qb::GameObject* followTarget) {
    if (qb::VirtualCamera* match = battlefieldVcam.Get()) {
        // The target is set before the object goes on, so the match camera never becomes active
        // with the previous match's target.
        match->SetFollow(followTarget);
        match->gameObject().SetActive(isEnable);
    }
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) homeCam->gameObject().SetActive(!isEnable);
}

void CameraControl::SetFollowTarget(qb::GameObject* followTarget, bool refreshCamera) {
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) homeCam->SetFollow(followTarget);
    if (!refreshCamera) return;
    qb::Camera* main = MainCam.Get();
    if (!main) return;
    // The reference is taken before the object goes off and handed to a task nobody awaits. The
    // call therefore returns with the camera's object still off.
    qb::Ref<qb::GameObject> object = &main->gameObject();
    main->gameObject().SetActive(false);
    SwitchOnNextFrame(object).Forget();
}

// Only the Camera component is toggled; its object stays active, and CameraControl with it.
// newActiveCam is ignored when activeMainCam is true.
void CameraControl::ChangeActiveCamera(bool activeMainCam, qb::Camera* newActiveCam) {
    if (activeMainCam) {
        ActiveCam = MainCam;
        if (qb::Camera* main = MainCam.Get()) main->SetEnabled(true);
    } else {
        ActiveCam = newActiveCam;
        if (qb::Camera* main = MainCam.Get()) main->SetEnabled(false);
    }
}

qb::Vector2 CameraControl::WorldToScreenPoint(const qb::Vector3& position, const qb::Camera* uiCamera) const {
    const qb::Camera* camera = uiCamera ? uiCamera : MainCam.Get();
    if (!camera) return {0, 0};
    qb::Vector3 screen = camera->WorldToScreenPoint(position);
    return {screen.x, screen.y};
}

qb::Vector2 CameraControl::WorldToLocalPointInRectangle(const qb::RectTransform& rect, const qb::Vector3& worldPoint,
                                                        bool /*isOverlay*/) const {
    const qb::Camera* camera = MainCam.Get();
    if (!camera) return {0, 0};
    qb::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    // Coordinates that are infinite or not a number are stopped here, before they reach the
    // rectangle's conversion.
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return {0, 0};
    std::optional<qb::Vector2> local = rect.ScreenPointToLocal({screen.x, screen.y});
    return local.value_or(qb::Vector2(0, 0));
}

// Returns a reference into the vector, and a later call that grows the list can invalidate it, so
// use it at once. With an empty list and type 2, entries 0, 1 and 2 are all made from the same
// camera settings; entries already there are left alone.
CameraConfiguration& CameraControl::Configuration(ScreenType type) {
    // A negative type uses entry 0. Cast straight to size_t, -1 would become a huge index and the
    // loop below would grow the list without end.
    const std::size_t index = static_cast<std::size_t>(std::max(0, static_cast<int>(type)));
    qb::VirtualCamera* homeCam = normalVcam.Get();
    while (configurations.size() <= index) {
        CameraConfiguration entry;
        entry.screenType = static_cast<ScreenType>(configurations.size());
        if (homeCam) {
            entry.fieldOfView = homeCam->FieldOfView();
            entry.offsetY = homeCam->TrackedObjectOffset().y;
            entry.rotateX = homeCam->transform().EulerAngles().x;
            entry.cameraDistance = homeCam->CameraDistance();
        }
        configurations.push_back(entry);
    }
    return configurations[index];
}

float CameraControl::FieldOfView() { return Current().fieldOfView; }

// The value is stored before the camera changes, because Current() may have to create entries from
// the camera. With an empty list, type 1 and a camera at 40, setting 50 leaves 40 in entry 0 and
// puts 50 in entry 1. The other setters keep this order too.
void CameraControl::SetFieldOfView(float degrees) {
    Current().fieldOfView = degrees;
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) homeCam->SetFieldOfView(degrees);
}

float CameraControl::OffsetY() { return Current().offsetY; }

void CameraControl::SetOffsetY(float height) {
    Current().offsetY = height;
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) {
        // The offset is read back first so that its x and z survive; only the height is replaced.
        qb::Vector3 offset = homeCam->TrackedObjectOffset();
        offset.y = height;
        homeCam->SetTrackedObjectOffset(offset);
    }
}

float CameraControl::RotateX() { return Current().rotateX; }

void CameraControl::SetRotateX(float degrees) {
    Current().rotateX = degrees;
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) {
        qb::Vector3 euler = homeCam->transform().EulerAngles();
        euler.x = degrees;
        homeCam->transform().SetEulerAngles(euler);
    }
}

float CameraControl::CameraDistance() { return Current().cameraDistance; }

void CameraControl::SetCameraDistance(float distance) {
    Current().cameraDistance = distance;
    if (qb::VirtualCamera* homeCam = normalVcam.Get()) homeCam->SetCameraDistance(distance);
}

}  // namespace quorble
