/*
 * Turns a view-projection matrix into six planes and tests boxes and points by signed distance to
 * each, negative meaning outside.
 */
#include "platform/render/Bounds.h"

#include <cmath>

namespace bl {

Frustum Frustum::FromViewProjection(const Mat4& vp) {
  // glm indexes by column first, so a row is gathered across the columns.
  auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes[0] = r3 + r0;  // left
  f.planes[1] = r3 - r0;  // right
  f.planes[2] = r3 + r1;  // bottom
  f.planes[3] = r3 - r1;  // top
  f.planes[4] = r3 + r2;  // near
  f.planes[5] = r3 - r2;  // far
  for (Vec4& p : f.planes) {
    const float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    // Half-size of the box along the normal: with normal (1, 0, 0), w 5 and half-width 2, centre x
    // = -6 gives 1 and passes, -8 gives -1 and fails.
    const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
    if (glm::dot(n, box.center) + p.w + reach < 0.f) return false;
  }
  return true;
}

bool Frustum::Contains(const Vec3& point) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), point) + p.w < 0.f) return false;
  return true;
}

}  // namespace bl
