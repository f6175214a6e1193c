// Uniform random numbers: RandomGenerator for a generator of one's own, Random for the shared one.
//
//   Random::Value()             float in [0, 1], both ends included
//   Random::Range(a, b) floats  float in [a, b], both ends included
//   Random::Range(a, b) ints    int in [a, b), the maximum excluded; a when b <= a
//   Random::InitState(seed)     reseeds the shared generator (tests seed it for repeatable runs)
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/Math.h"

namespace qb {

// xoshiro128** seeded through splitmix: fast, small state, good enough for gameplay draws.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextUInt();
    float Value();                      // [0, 1]
    float Range(float min, float max);  // [min, max]
    int Range(int min, int maxExclusive);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    std::uint32_t s_[4];
};

class Random {
public:
    static void InitState(std::uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().Value(); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
    static Vector2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static RandomGenerator& Shared();
};

}  // namespace qb
