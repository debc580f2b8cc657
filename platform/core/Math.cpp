#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f) d -= 360.f;
  return d;
}

// glm::angleAxis, with no sine or cosine for a turn of zero (of either sign), where both are
// exact: most bones of a pose turn about one axis only.
Quat AxisTurn(float radians, const Vec3& axis) {
  if (radians == 0.f) return Quat(1.f, axis * (radians * 0.5f));
  return glm::angleAxis(radians, axis);
}
}  // namespace

Quat EulerToQuat(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = AxisTurn(r.x, kRight);
  const Quat qy = AxisTurn(r.y, kUp);
  const Quat qz = AxisTurn(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(const Quat& qIn) {
  // Columns of the rotation matrix R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]. For R = Ry Rx Rz: R[1][2] (row 2, col 1) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Both atan2 pairs carry a factor cos(x) that fades to zero near 90 degrees of pitch; the limit
  // falls at about 89.2.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // At pitch 90 only yaw minus roll survives: yaw 50 with roll 20 comes back as yaw 30, roll 0.
    z = 0;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
  const float len = glm::length(direction);
  if (!(len > 1e-6f)) return IdentityRotation();
  const Vec3 f = direction / len;
  Vec3 u = up;
  // An up parallel to the direction would make the cross product vanish; looking straight up uses
  // kForward instead.
  if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? kUp : kForward;
  const Vec3 r = glm::normalize(glm::cross(u, f));  // left-handed: right = up x forward
  const Vec3 trueUp = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = trueUp;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // With maxDelta 3, a target 10 away is approached by 3. A negative maxDelta moves away, where
  // the zero check prevents a division by zero.
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0);
}

}  // namespace bl
