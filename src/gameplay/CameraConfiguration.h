// CameraConfiguration: the home camera's settings for one screen type.
#pragma once

#include "core/ScreenType.h"

namespace quorble {

struct CameraConfiguration {
    ScreenType screenType = ScreenType::Undefined;
    float fieldOfView = 60;     // degrees, the lens's vertical field of view
    float offsetY = 2.5f;       // height of the tracked-object offset
    float rotateX = 0;          // degrees, the camera's x rotation
    float cameraDistance = 16;  // the follow body's distance
};

}  // namespace quorble
