// Math helpers on glm with the game's axis rules.
#include "platform/base/Math.h"

#include <algorithm>
#include <cmath>

namespace qb::math {

// Builds and takes apart rotations, and adds small vector and scalar helpers, with angles in
// degrees at the interface and radians inside. Euler composes three AngleAxis turns, and
// EulerAngles reads the same order back from the matrix, so the two must change together.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& d) {
    // The rightmost factor acts first.
    return AngleAxis(d.y, Up()) * AngleAxis(d.x, Right()) * AngleAxis(d.z, Forward());
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis, so the
    // other branch gives the whole turn to yaw and sets roll to 0.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float deg = rad * Rad2Deg;
        deg = std::fmod(deg, 360.0f);
        // fmod keeps the sign, so -90 becomes 270 here.
        if (deg < 0) deg += 360.0f;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& direction, const Vector3& up) {
    if (glm::length2(direction) < Epsilon * Epsilon) return Identity();
    Vector3 f = glm::normalize(direction);
    Vector3 u = up;
    // An up hint almost parallel to the direction would make the cross product below vanish, so
    // another axis replaces it.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::abs(f.y) > 0.9f ? Forward() : Up();
    Vector3 r = glm::normalize(glm::cross(u, f));
    Vector3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len < Epsilon ? Vector3(0) : v / len;
}

Vector2 Normalized(const Vector2& v) {
    float len = glm::length(v);
    return len < Epsilon ? Vector2(0) : v / len;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    // Returning the target prevents overshoot and avoids dividing by a near-zero distance.
    if (dist <= maxDelta || dist < Epsilon) return target;
    return current + d / dist * maxDelta;
}

float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(glm::length2(a) * glm::length2(b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // Forward to right about up gives +90; when the cross product is zero the sign stays positive.
    float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

}  // namespace qb::math
