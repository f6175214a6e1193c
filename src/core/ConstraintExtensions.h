// ConstraintExtensions: filling and clearing the sources of position, rotation and scale constraints.
#pragma once

#include "platform/render/Constraint.h"
#include "platform/scene/Transform.h"

namespace quorble {

class ConstraintExtensions {
public:
    // Removes every source, last first.
    static void ClearSource(qb::Constraint& constraint) {
        for (int i = constraint.SourceCount(); i-- > 0;) constraint.RemoveSource(i);
    }
    // Appends one source following `sourceTransform` with `weight`.
    static void AddSource(qb::Constraint& constraint, qb::Transform& sourceTransform, float weight) {
        constraint.AddSource({qb::Ref<qb::GameObject>(sourceTransform.gameObject()), weight});
    }
};

}  // namespace quorble
