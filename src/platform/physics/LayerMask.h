// The 32 named layers that colliders, the collision matrix and query masks refer to.
//
//   LayerMask::SetLayerName(8, "Battlefield");            // content set-up, once at start
//   int player = LayerMask::NameToLayer("Player");        // -1 when no layer has that name
//   std::uint32_t ground = LayerMask::GetMask({"Battlefield"});
//
// A game object's layer is GameObject::Layer() (0..31). Layer 0 is named "Default". Names are process-wide
// settings like tags; the collision matrix that uses them belongs to the physics world (see Physics.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qb {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNothing = 0;

    // The layer with this name, or -1 (logged once per name) when there is none.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none or is outside 0..31.
    static std::string LayerToName(int layer);
    // The mask with the bit of every named layer set; unknown names add nothing (logged as NameToLayer does).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    // The bit of one layer, or 0 outside 0..31.
    static std::uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

    // Names a layer (an empty name clears it). An index outside 0..31, or a name already used by another
    // layer, is refused (logged).
    static void SetLayerName(int layer, std::string_view name);
};

}  // namespace qb
