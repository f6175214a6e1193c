// Virtual cameras: their framing body and the current engine's list of enabled ones.
#include "platform/render/VirtualCamera.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace qb {
namespace {

// The enabled vcams of one engine, in the order enabled.
struct VirtualCameraRegistry {
    // Ids rather than pointers, so LiveCameras looks each one up again and skips any that no
    // longer resolves.
    std::vector<ObjectId> live;
    // Starts at 1, which leaves 0 for a vcam that was never enabled.
    std::uint64_t nextSerial = 1;
};

// Null when there is no current engine; callers then do nothing or return an empty list.
VirtualCameraRegistry* Registry() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? &engine->Service<VirtualCameraRegistry>() : nullptr;
}

}  // namespace

VirtualCamera::VirtualCamera(const VirtualCameraDef& def)
    : priority_(def.priority),
      fieldOfView_(std::clamp(def.fieldOfView, 1.0f, 179.0f)),
      trackedObjectOffset_(def.trackedObjectOffset),
      cameraDistance_(std::max(0.0f, def.cameraDistance)) {}

void VirtualCamera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void VirtualCamera::SetCameraDistance(float distance) { cameraDistance_ = std::max(0.0f, distance); }

CameraState VirtualCamera::UpdateState() {
    CameraState state;
    state.rotation = transform().Rotation();
    state.fieldOfView = fieldOfView_;
    if (GameObject* target = follow_.Get()) {
        Vector3 tracked = target->transform().Position() + trackedObjectOffset_;
        // Backs off from the tracked point along the vcam's turned forward axis: with that axis at
        // (0, 0, 1), a distance of 10 and a tracked point of (0, 1, 0), the camera stands at (0,
        // 1, -10).
        state.position = tracked - (state.rotation * math::Forward()) * cameraDistance_;
        // Because the position is written back, a vcam that loses its target stays where it last
        // stood.
        transform().SetPosition(state.position);
    } else {
        state.position = transform().Position();
    }
    return state;
}

void VirtualCamera::OnEnable() {
    VirtualCameraRegistry* registry = Registry();
    if (!registry) return;
    // Enabling again takes a new serial and a new place at the end of the list.
    activationSerial_ = registry->nextSerial++;
    registry->live.push_back(Id());
}

void VirtualCamera::OnDisable() {
    VirtualCameraRegistry* registry = Registry();
    if (!registry) return;
    std::erase(registry->live, Id());
}

std::vector<VirtualCamera*> VirtualCamera::LiveCameras() {
    std::vector<VirtualCamera*> out;
    VirtualCameraRegistry* registry = Registry();
    if (!registry) return out;
    for (ObjectId id : registry->live)
        if (auto* vcam = static_cast<VirtualCamera*>(Object::Find(id)); vcam && vcam->IsLive()) out.push_back(vcam);
    return out;
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    // Priorities 10, 20, 20 with serials 1, 2, 3 give the third vcam, since the serial decides
    // between the two at 20.
    for (VirtualCamera* vcam : LiveCameras())
        if (!best || vcam->Priority() > best->Priority() ||
            (vcam->Priority() == best->Priority() && vcam->ActivationSerial() > best->ActivationSerial()))
            best = vcam;
    return best;
}

}  // namespace qb
