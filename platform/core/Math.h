#pragma once
// Value types shared by every layer. The world is left-handed with Y up and +Z forward:
// a rotation of identity looks along +Z, and positive yaw turns from +Z toward +X.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // RGBA, each in [0, 1]

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 0.92f, 0.016f, 1};
}  // namespace Colors

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat IdentityRotation() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees, applied Z first, then X, then Y (roll, pitch, yaw).
Quat EulerToQuat(const Vec3& degrees);
// Inverse of EulerToQuat; each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Rotation whose forward (+Z) points along `direction` with `up` kept as close as possible.
// A zero direction gives the identity.
Quat LookRotation(const Vec3& direction, const Vec3& up = kUp);

float Distance(const Vec3& a, const Vec3& b);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
// Normalised copy, or zero for a (near) zero vector.
Vec3 SafeNormalize(const Vec3& v);
// The engine's vector tolerance: a vector counts as zero below a squared length of 1e-10, and two
// vectors are equal when their difference is zero in that sense.
inline bool IsNearlyZero(const Vec3& v) { return glm::dot(v, v) < 1e-10f; }

}  // namespace bl
