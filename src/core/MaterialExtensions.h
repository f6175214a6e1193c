// MaterialExtensions: switching a material between the four render modes.
#pragma once

#include "platform/render/Material.h"

namespace quorble {

class MaterialExtensions {
public:
    enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    // Sets "_SrcBlend", "_DstBlend", "_ZWrite", the alpha keywords and the render queue for the mode, then
    // "_Mode" to its number (the table in platform/render/Material.h); any other number sets only "_Mode".
    static void ChangeRenderMode(qb::Material& material, BlendMode blendMode) {
        material.SetRenderMode(static_cast<int>(blendMode));
    }
};

}  // namespace quorble
