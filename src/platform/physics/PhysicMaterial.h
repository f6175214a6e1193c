// The surface of a collider: friction and bounciness, and how two surfaces combine them at a contact.
#pragma once

namespace qb {

// How the values of two touching surfaces combine. When the two colliders ask for different modes, the one
// listed later wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    float friction = 0.6f;    // Coulomb coefficient, 0 = ice; one value for sliding and resting
    float bounciness = 0.0f;  // 0 = no bounce, 1 = no energy lost
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The value used at a contact of two surfaces.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace qb
