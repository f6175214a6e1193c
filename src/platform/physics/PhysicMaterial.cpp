// How two surfaces combine friction and bounciness.
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

namespace qb {

// Takes the mode with the larger enum value and applies it to both numbers, so swapping the
// surfaces changes nothing: 0.6 Average against 0.2 Multiply gives 0.12.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace qb
