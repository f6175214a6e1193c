// HeadIndicator: a pooled name tag that floats in the world above its character's head, follows it (a position
// constraint) and rises as the character grows.
//
//   tag.DoInitialize(character);   the name, the offset, following on, the camera's tilt
//   tag.ReturnUI();                following off, back to its pool
//
// The tag sits at the character's position + offset + world up × the character's local scale y, updated on
// every growth (the character's OnScaleUp). Its label is world-space text: the tag object carries it as a
// Text, which the drawing backend draws once world-space UI exists. Main thread only.
#pragma once

#include "core/PooledObject.h"
#include "platform/base/Event.h"
#include "platform/base/Math.h"
#include "platform/render/Constraint.h"
#include "platform/ui/Text.h"

namespace quorble {

class BaseCharacter;

class HeadIndicator final : public PooledObject {
    QB_COMPONENT(HeadIndicator)
public:
    static inline const qb::Vector3 DefaultOffset{0, 2.4f, 0};

    // Template data: the tag's offset above the character's feet at unit scale.
    qb::Vector3 offset = DefaultOffset;
    // Template-set references.
    qb::Ref<qb::PositionConstraint> positionConstraint;
    qb::Ref<qb::Text> nameText;

    BaseCharacter* Character() const;

    void DoInitialize(BaseCharacter& character);
    void ReturnUI();

private:
    void UpdateOffset();

    qb::Ref<BaseCharacter> character;
    qb::ListenerId scaleUpListener = 0;
};

}  // namespace quorble
