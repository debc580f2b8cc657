#pragma once
// View frustums for the culling pass (the boxes are the shared Bounds).
#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace bl {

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
