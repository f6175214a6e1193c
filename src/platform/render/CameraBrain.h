// CameraBrain: drives the Camera on its object from the virtual cameras: it shows the highest-priority
// enabled VirtualCamera and blends from the old placement to the new one when that changes.
//
//   auto& brain = mainCamera.AddComponent<CameraBrain>(CameraBrainDef{.defaultBlend = 2});
//   homeVcam.gameObject().SetActive(false); matchVcam.gameObject().SetActive(true);   brain blends over 2 s
//
// Every LateUpdate (after the frame's movers, before tweens and drawing) the brain picks the live vcam
// (VirtualCamera::Highest), takes its state and writes position, rotation and field of view to its object's
// transform and Camera. When the live vcam changes, it blends for DefaultBlend() game seconds from where the
// camera stood at the change to the new vcam's moving state, eased in and out (smoothstep); a change during
// a blend starts a new blend from wherever the camera is. The first vcam ever shown is cut to; with no live
// vcam the camera stays where it is. A blend time of 0 cuts. Main thread only.
#pragma once

#include "platform/render/VirtualCamera.h"
#include "platform/scene/Component.h"

namespace qb {

struct CameraBrainDef {
    float defaultBlend = 2.0f;  // game seconds
};

class CameraBrain final : public Component {
    QB_COMPONENT(CameraBrain)
public:
    explicit CameraBrain(const CameraBrainDef& def = {});

    float DefaultBlend() const { return defaultBlend_; }
    void SetDefaultBlend(float seconds);  // negative counts as 0

    // The vcam shown (or being blended to), or null.
    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // The placement written last.
    const CameraState& State() const { return state_; }

    // One update by `deltaTime` game seconds (LateUpdate runs it with the frame's delta).
    void ManualUpdate(float deltaTime);

protected:
    void LateUpdate() override;

private:
    void Apply();

    float defaultBlend_;
    Ref<VirtualCamera> live_;
    bool hasShown_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraState from_;
    CameraState state_;
};

}  // namespace qb
