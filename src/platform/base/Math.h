// The math types every module shares: vectors, quaternions and colours (on glm), with the game's axis rules.
// Axes: y is up, z is forward, x is right; a positive yaw turns forward toward right.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <climits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

namespace qb {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
constexpr float Epsilon = 1e-5f;

inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

// Rotation from Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y).
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees (each in 0..360) of a rotation, the inverse of Euler.
Vector3 EulerAngles(const Quaternion& q);
// Rotation whose forward axis points along `direction`, with `up` as the up hint; identity for a zero direction.
Quaternion LookRotation(const Vector3& direction, const Vector3& up = Up());
// Rotation of `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Normalised copy, or zero when the length is below Epsilon.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
float Clamp01(float v);
// a + b held at int's limits instead of overflowing: counters read from outside may already sit at one.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
float Lerp(float a, float b, float t);  // t clamped to 0..1
float InverseLerp(float a, float b, float v);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
// Unsigned angle in degrees between two vectors.
float Angle(const Vector3& a, const Vector3& b);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

}  // namespace math
}  // namespace qb
