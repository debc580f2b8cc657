#pragma once
// An axis-aligned box, in world space (or a local space), shared by physics (collider bounds)
// and rendering (culling).
#include <cmath>

#include "platform/core/Math.h"

namespace bl {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size on each axis, never negative

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  bool Contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  // Grows to hold `p`.
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  // The box that holds this box after `m` (rotation, scale, translation).
  Bounds Transformed(const Mat4& m) const {
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.f));
    // Each world axis extent is the sum of the absolute projections of the local extents.
    for (int row = 0; row < 3; ++row)
      out.extents[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
                         std::abs(m[2][row]) * extents.z;
    return out;
  }
};

}  // namespace bl
