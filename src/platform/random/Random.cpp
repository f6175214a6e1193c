// The uniform generators.
#include "platform/random/Random.h"

#include <cmath>

namespace qb {
namespace {

// Generates random numbers from four 32-bit words that Seed fills through SplitMix and NextUInt
// advances. Everything else derives from NextUInt, directly or through Value, so equal seeds and
// equal call orders give equal results.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must stay within 1 to 31, since shifting by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // From an all-zero state the XORs and rotation would yield zero forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomGenerator::NextUInt() {
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] changes; the updates below each use words already altered, so their order
    // fixes the sequence.
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

// Value can reach 1, so max can come out, unlike in the integer overload.
float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the difference of two ints can overflow. With span 6, a draw of 2^31
    // gives 3, so min 1 returns 4.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the draw uniform enough for spans far below 2^32.
    std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(r));
}

Vector2 RandomGenerator::InsideUnitCircle() {
    float angle = Range(0.0f, 2 * math::Pi);
    // Area grows with the radius squared; without the root, points would crowd the centre.
    float radius = std::sqrt(Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Bands of equal height on a sphere have equal area, so a uniform z spreads points evenly.
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2 * math::Pi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomGenerator::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

RandomGenerator& Random::Shared() {
    static RandomGenerator shared;
    return shared;
}

}  // namespace qb
