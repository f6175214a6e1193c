// CameraControl: the scene singleton on the main camera: switches between the home and the match virtual
// cameras, publishes the camera the screens project with, and keeps the home camera's settings per screen type.
//
//   CameraControl::ActiveCam                     the camera world positions are projected with (MainCam at
//                                                creation); may read empty, so check it
//   CameraControl::I()->EnableBattlefieldVcam(true, &player.gameObject());
//                                                the match camera follows the player (null clears its target),
//                                                its object on, the home camera's off; the brain blends
//   EnableBattlefieldVcam(false, nullptr)        back to the home camera
//   SetFollowTarget(target, refresh)             the home camera follows target; with refresh the main camera's
//                                                object goes off and, on the next frame, on again
//   ChangeActiveCamera(true, nullptr)            ActiveCam = MainCam, main camera enabled; (false, cam):
//                                                ActiveCam = cam, main camera disabled
//   WorldToScreenPoint(p, uiCamera)              pixels (origin bottom left) through uiCamera, else MainCam;
//                                                (0, 0) without a camera
//   WorldToLocalPointInRectangle(rect, p, overlay)   p's screen point (through MainCam) in rect's local units;
//                                                (0, 0) when it cannot be placed. UI rectangles here live in
//                                                screen pixels, so an overlay and a camera canvas convert alike.
//   FieldOfView / OffsetY / RotateX / CameraDistance, with setters: the entry of the device's screen type in
//                                                `configurations` (made from the home camera's current settings
//                                                while the list is too short); a setter stores the value there
//                                                and applies it to the home camera
//
// Scene references (the "CameraRig" template, CameraRig.h, sets them): normalVcam, battlefieldVcam and the
// Camera on the same object. Missing ones make the calls that need them do nothing. Main thread only.
#pragma once

#include <vector>

#include "core/ScreenType.h"
#include "core/SingletonComponent.h"
#include "gameplay/CameraConfiguration.h"
#include "platform/base/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/RectTransform.h"

namespace quorble {

class CameraControl : public SingletonComponent<CameraControl> {
    QB_COMPONENT(CameraControl)
public:
    static inline qb::Ref<qb::Camera> MainCam;
    static inline qb::Ref<qb::Camera> ActiveCam;

    qb::Ref<qb::VirtualCamera> normalVcam;
    qb::Ref<qb::VirtualCamera> battlefieldVcam;
    ScreenType currentDeviceType = ScreenType::Undefined;
    std::vector<CameraConfiguration> configurations;

    void EnableBattlefieldVcam(bool isEnable, qb::GameObject* followTarget);
    void SetFollowTarget(qb::GameObject* followTarget, bool refreshCamera);
    void ChangeActiveCamera(bool activeMainCam, qb::Camera* newActiveCam);
    qb::Vector2 WorldToScreenPoint(const qb::Vector3& position, const qb::Camera* uiCamera = nullptr) const;
    qb::Vector2 WorldToLocalPointInRectangle(const qb::RectTransform& rect, const qb::Vector3& worldPoint,
                                             bool isOverlay) const;

    float FieldOfView();
    void SetFieldOfView(float degrees);
    float OffsetY();
    void SetOffsetY(float height);
    float RotateX();
    void SetRotateX(float degrees);
    float CameraDistance();
    void SetCameraDistance(float distance);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The entry of a screen type, growing the list from the home camera's settings (see the top).
    CameraConfiguration& Configuration(ScreenType type);
    CameraConfiguration& Current() { return Configuration(currentDeviceType); }
};

}  // namespace quorble
