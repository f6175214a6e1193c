// RatioScale: the one-time adaptation to the screen class.
#include "ui/RatioScale.h"

#include "core/DeviceInfo.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace quorble {

void RatioScale::Awake() {
    float s = 1;
    // s plays two parts: a match value for the scaler, or a factor for the local scale. That is
    // why the default case needs two values, as only a factor of 1 leaves the size alone.
    switch (DeviceInfo::DeviceType()) {
        case ScreenType::Tablet: s = tabletScale; break;
        case ScreenType::TallPhone: s = tallPhoneScale; break;
        default: s = useCanvasScaler ? 0.0f : 1.0f; break;
    }
    if (useCanvasScaler) {
        if (auto* scaler = gameObject().GetComponent<qb::CanvasScaler>())
            scaler->SetMatchWidthOrHeight(s);
        else
            qb::Log::Warning("RatioScale on '{0}': no CanvasScaler to adapt", gameObject().Name());
    } else {
        qb::Vector3 scale = transform().LocalScale();
        // The factor applies to the scale already set: 2 with s = 0.9 becomes 1.8.
        if (scaleX) scale.x *= s;
        if (scaleY) scale.y *= s;
        transform().SetLocalScale(scale);
    }
    qb::Destroy(*this);
}

}  // namespace quorble
