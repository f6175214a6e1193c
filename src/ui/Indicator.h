// Indicator: a pooled off-screen arrow of the indicator overlay: it sits at the screen edge, points toward its
// character and carries its name; it holds the character's name tag (HeadIndicator).
//
//   arrow.DoInitialize(character, tag);     a new random opaque colour, the name; the tag set up too
//   arrow.ShowAlert(anchor, direction);     new target; an arrow that was hidden jumps there and shows
//   arrow.UpdateAnchorPoint(dt * 3);        a step of the smoothing toward the target
//   arrow.HideAlert(false);                 hidden; HideAlert(true) returns the arrow and its tag to the pools
//
// Positions are local positions in the overlay's container; the arrow's right axis is its pointing direction.
// Main thread only.
#pragma once

#include "core/PooledObject.h"
#include "platform/base/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace quorble {

class BaseCharacter;
class HeadIndicator;

class Indicator final : public PooledObject {
    QB_COMPONENT(Indicator)
public:
    // Template-set references.
    qb::Ref<qb::RectTransform> cachedRect;
    qb::Ref<qb::Image> indicatorImage;
    qb::Ref<qb::Text> nameText;

    BaseCharacter* Character() const;
    bool IsActived() const { return isActived; }
    qb::Vector2 NextPoint() const { return nextPoint; }
    qb::Vector2 NextDirection() const { return nextDirection; }
    quorble::HeadIndicator* HeadIndicator() const;

    void DoInitialize(BaseCharacter& character, quorble::HeadIndicator& assistIndicator);
    void UpdateAnchorPoint(float lerpSpd);
    void ShowAlert(qb::Vector2 anchorPoint, qb::Vector2 direction);
    void HideAlert(bool permanent);

    // The arrow's local position in the container and its pointing axis (x, y of its right axis).
    qb::Vector2 Position() const;
    qb::Vector2 RightAxis() const;

private:
    void SetRightAxis(qb::Vector2 direction);

    qb::Ref<BaseCharacter> character;
    bool isActived = false;
    qb::Vector2 nextPoint{0};
    qb::Vector2 nextDirection{0};
    qb::Ref<quorble::HeadIndicator> headIndicator;
};

}  // namespace quorble
