#pragma once
// Axis-aligned boxes and view frustums for the culling pass.
#include "platform/core/Math.h"

namespace bl {

// A world-space (or local-space) axis-aligned box; extents are half sizes, never negative.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // Grows to hold `p`.
  void Encapsulate(const Vec3& p);
  // The box that holds this box after `matrix` (rotation, scale, translation).
  Bounds Transformed(const Mat4& matrix) const;
};

// Six inward-facing planes (x, y, z = normal, w = distance) of a view-projection matrix with
// OpenGL clip conventions.
struct Frustum {
  Vec4 planes[6]{};

  static Frustum FromViewProjection(const Mat4& viewProjection);
  // True when any part of the box may be inside. Conservative: a box near a corner can pass.
  bool Intersects(const Bounds& box) const;
  bool Contains(const Vec3& point) const;
};

}  // namespace bl
