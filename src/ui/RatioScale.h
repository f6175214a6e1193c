// RatioScale: adapts a canvas or a layout element to the screen class when it is created, then removes
// itself.
//
//   object.AddComponent<RatioScale>(RatioScale::Def{.tallPhoneScale = 0.9f, .scaleX = true, .scaleY = true});
// The scale s is tabletScale on a Tablet, tallPhoneScale on a TallPhone; on a Normal screen 0 with
// useCanvasScaler and 1 without. With useCanvasScaler the CanvasScaler on the same object matches by s;
// otherwise the local scale's x (scaleX) and y (scaleY) are multiplied by s, z unchanged.
#pragma once

#include "platform/scene/Component.h"

namespace quorble {

class RatioScale final : public qb::Component {
    QB_COMPONENT(RatioScale)
public:
    struct Def {
        bool useCanvasScaler = false;
        float tallPhoneScale = 1;
        float tabletScale = 1;
        bool scaleX = false;
        bool scaleY = false;
    };
    RatioScale() = default;
    explicit RatioScale(const Def& def)
        : useCanvasScaler(def.useCanvasScaler),
          tallPhoneScale(def.tallPhoneScale),
          tabletScale(def.tabletScale),
          scaleX(def.scaleX),
          scaleY(def.scaleY) {}

    bool useCanvasScaler = false;
    float tallPhoneScale = 1;
    float tabletScale = 1;
    bool scaleX = false;
    bool scaleY = false;

protected:
    void Awake() override;
};

}  // namespace quorble
