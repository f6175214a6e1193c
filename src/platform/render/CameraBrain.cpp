// The camera brain: choosing the live virtual camera and blending the real camera to it.
#include "platform/render/CameraBrain.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qb {

CameraBrain::CameraBrain(const CameraBrainDef& def) : defaultBlend_(std::max(0.0f, def.defaultBlend)) {}

void CameraBrain::SetDefaultBlend(float seconds) { defaultBlend_ = std::max(0.0f, seconds); }

void CameraBrain::LateUpdate() { ManualUpdate(Time::DeltaTime()); }

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* live = VirtualCamera::Highest();
    if (!live) {
        // Forgetting the live vcam makes even the same one count as a change when it returns.
        // hasShown_ stays set, so the camera then blends from where it was left instead of
        // cutting.
        live_.Reset();
        blending_ = false;
        return;
    }
    if (live != live_.Get()) {
        if (hasShown_ && defaultBlend_ > 0) {
            // From wherever the camera is now, also in the middle of another blend.
            from_ = state_;
            blending_ = true;
            // The frame of the change adds no time, so its output is exactly from_ and the blend
            // starts without a jump.
            blendElapsed_ = 0;
            // Copied, so a later SetDefaultBlend does not alter the length of a blend already
            // running.
            blendDuration_ = defaultBlend_;
        } else {
            blending_ = false;
        }
        live_ = live;
        hasShown_ = true;
    } else if (blending_) {
        blendElapsed_ += std::max(0.0f, deltaTime);
    }

    CameraState target = live->UpdateState();
    if (blending_ && blendElapsed_ < blendDuration_) {
        float t = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
        // Smoothstep: 0.5 s into a 2 s blend, t is 0.25 and eased is 0.0625 × 2.5, about 0.156.
        float eased = t * t * (3 - 2 * t);
        state_.position = glm::mix(from_.position, target.position, eased);
        state_.rotation = glm::slerp(from_.rotation, target.rotation, eased);
        state_.fieldOfView = from_.fieldOfView + (target.fieldOfView - from_.fieldOfView) * eased;
    } else {
        blending_ = false;
        state_ = target;
    }
    Apply();
}

void CameraBrain::Apply() {
    transform().SetPositionAndRotation(state_.position, state_.rotation);
    // The Camera is optional; without one, only the transform is driven.
    if (Camera* camera = GetComponent<Camera>()) camera->SetFieldOfView(state_.fieldOfView);
}

}  // namespace qb
