// SkinModels: the twelve skin models, built from primitives in each skin's colours and shapes, and registered
// as qb::Templates builders under the skin table's prefabName keys ("Skin_Pinky" ... "Skin_Royal").
//
//   SkinModels::RegisterTemplates();            once at start-up (idempotent); the catalogue names the keys
//   GameObject* m = Templates::Instantiate("Skin_Cocoa");
//
// Every model stands with its feet at its origin, about 2 units tall and 1 wide (the character's collider),
// facing +z, and carries a BaseAvatar (its renderer is the body, the first renderer found), an Animator with
// an "Idle" and a "Run" state switched by the bool "Running", and two trail renderers at the feet. Skins differ
// in body shape (capsule, box, cylinder, hexagonal prism, sphere stack), two colours and a head piece (ears,
// leaf, cap, crown, horns, halo...), so nine characters on an arena tell apart at a glance.
// Main thread only.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/Math.h"

namespace quorble {

struct SkinLook {
    std::string_view prefabName;
    qb::Color primary;
    qb::Color secondary;
};

class SkinModels {
public:
    static void RegisterTemplates();
    // Every skin model's key with its two colours, in skin-table order.
    static std::span<const SkinLook> Looks();
};

}  // namespace quorble
