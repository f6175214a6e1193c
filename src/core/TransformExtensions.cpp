// Clearing a transform's children.
#include "core/TransformExtensions.h"

namespace quorble {

void TransformExtensions::DeleteAllChild(qb::Transform& transform) {
    // Destroy only marks, so the child list does not change under the walk.
    for (std::size_t i = transform.ChildCount(); i-- > 0;) qb::Destroy(transform.GetChild(i).gameObject());
}

}  // namespace quorble
