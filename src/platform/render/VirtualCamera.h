// VirtualCamera: a placement for the real camera (where it stands, where it looks, its lens) that a
// CameraBrain moves the camera to; it can follow a target with a framing body.
//
//   auto& vcam = GameObject::Create("Match Vcam").AddComponent<VirtualCamera>(VirtualCameraDef{.priority = 20});
//   vcam.transform().SetEulerAngles({50, 0, 0});      the camera looks along the vcam's forward axis
//   vcam.SetFollow(&player);                           then stands at player + offset − forward × distance
//   vcam.gameObject().SetActive(false);                a vcam counts only while enabled on an active object
//
// Framing body: with a follow target the camera stands CameraDistance() behind the target's position plus
// TrackedObjectOffset() along the vcam's own forward axis, so that point sits in the middle of the view; the
// vcam's transform is moved there each time its state is taken. Without a target (or once the target is
// destroyed) the camera takes the vcam's own transform. The rotation is always the vcam's own.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Where a camera stands, how it is turned, and its lens.
struct CameraState {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
};

struct VirtualCameraDef {
    int priority = 10;               // the higher wins among the enabled vcams
    float fieldOfView = 60;          // degrees, kept in 1..179
    Vector3 trackedObjectOffset{0};  // added to the target's position, world axes
    float cameraDistance = 10;       // units behind the tracked point, 0 or more
};

class VirtualCamera final : public Component {
    QB_COMPONENT(VirtualCamera)
public:
    explicit VirtualCamera(const VirtualCameraDef& def = {});

    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // The follow target, or null (none set, or destroyed).
    GameObject* Follow() const { return follow_.Get(); }
    void SetFollow(GameObject* target) { follow_ = target; }
    const Vector3& TrackedObjectOffset() const { return trackedObjectOffset_; }
    void SetTrackedObjectOffset(const Vector3& offset) { trackedObjectOffset_ = offset; }
    float CameraDistance() const { return cameraDistance_; }
    void SetCameraDistance(float distance);  // negative values count as 0

    // Where it wants the camera now (moves its own transform to the framing position when it follows).
    CameraState UpdateState();
    // Enabled on an active object.
    bool IsLive() const { return IsActiveAndEnabled(); }
    // Increases each time a vcam is enabled: among equal priorities the latest enabled wins.
    std::uint64_t ActivationSerial() const { return activationSerial_; }

    // Every enabled vcam of the current engine, in the order enabled (pointers valid for this call).
    static std::vector<VirtualCamera*> LiveCameras();
    // The one a brain shows: the highest priority, the latest enabled among equals; null when none.
    static VirtualCamera* Highest();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int priority_;
    float fieldOfView_;
    Vector3 trackedObjectOffset_;
    float cameraDistance_;
    Ref<GameObject> follow_;
    std::uint64_t activationSerial_ = 0;
};

}  // namespace qb
