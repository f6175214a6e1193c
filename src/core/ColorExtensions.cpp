// Random colours from the shared generator.
#include "core/ColorExtensions.h"

#include "platform/random/Random.h"

namespace quorble {

qb::Color ColorExtensions::RandomColor(const qb::Color& /*color*/, float opacity) {
    const float r = static_cast<float>(qb::Random::Range(0, 256)) / 255.0f;
    const float g = static_cast<float>(qb::Random::Range(0, 256)) / 255.0f;
    const float b = static_cast<float>(qb::Random::Range(0, 256)) / 255.0f;
    return {r, g, b, opacity};
}

}  // namespace quorble
