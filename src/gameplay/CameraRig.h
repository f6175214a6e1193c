// CameraRig: the main camera with its brain and CameraControl, and the home and match virtual cameras, built
// from the content file "CameraRig" (content/camera/CameraRig.json).
//
//   CameraRig::RegisterTemplate(store);            the template "CameraRig" (reads the file when it runs)
//   qb::Templates::Instantiate("CameraRig");       CameraRig/Main Camera (Camera tagged "MainCamera",
//                                                  CameraBrain, CameraControl), CameraRig/Home Vcam,
//                                                  CameraRig/Battlefield Vcam (off until a match)
//
// The file reads:
//   {"blendSeconds": 1.5,
//    "home": {"position": [0, 7, -15], "rotation": [20, 0, 0], "fieldOfView": 40,
//             "trackedObjectOffset": [0, 2.5, 0], "cameraDistance": 16, "priority": 10},
//    "battlefield": {"rotation": [55, 0, 0], "fieldOfView": 45, "trackedObjectOffset": [0, 0, 0],
//                    "cameraDistance": 24, "priority": 20},
//    "configurations": [{"screenType": 0, "fieldOfView": 40, "offsetY": 2.5, "rotateX": 20,
//                        "cameraDistance": 16}, ...]}       indexed by screen type, as CameraControl reads them
// Missing or bad fields are logged and take the defaults below; a missing file builds the defaults.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "gameplay/CameraConfiguration.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Result.h"
#include "platform/json/Json.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace quorble {

class CameraRig {
public:
    static constexpr std::string_view TemplateName = "CameraRig";
    static constexpr std::string_view ContentKey = "CameraRig";

    struct Placement {
        qb::Vector3 position{0};
        qb::Vector3 rotation{0};  // Euler degrees
        qb::VirtualCameraDef lens;
    };
    struct Definition {
        float blendSeconds = 1.5f;
        Placement home{{0, 7, -15},
                       {20, 0, 0},
                       {.priority = 10, .fieldOfView = 40, .trackedObjectOffset = {0, 2.5f, 0}, .cameraDistance = 16}};
        Placement battlefield{{0, 20, -14}, {55, 0, 0}, {.priority = 20, .fieldOfView = 45, .cameraDistance = 24}};
        std::vector<CameraConfiguration> configurations;

        static Definition FromJson(const qb::Json& json);
    };

    static qb::GameObject& Build(const Definition& definition, qb::Scene& scene);
    static void RegisterTemplate(const std::shared_ptr<const qb::AssetStore>& store);
};

}  // namespace quorble
