#pragma once
// Collision volumes. A collider belongs to the nearest enabled Rigidbody on its object or an
// ancestor (attachedRigidbody); without one it is static. A solid collider pushes and is pushed;
// a trigger never pushes and only reports overlaps (OnTriggerEnter/Exit), and only against a
// collider where at least one of the two has a body.
//
// Sizes are in the object's local units: the world size follows the transform's lossyScale
// (absolute values), and `center` is an offset in the object's local space. Every setting may
// change at run time, including while registered; the physics world rebuilds a shape only when
// something changed. The collider is in the world while it is enabled and its object active.
// Bad sizes (zero, negative, NaN) log one line per collider and are clamped to kMinSize.
//
// Solid contacts (OnCollisionEnter) need a dynamic body on at least one side: kinematic or static
// colliders never report against each other. Layers: a static collider and a trigger meet others
// under their own object's layer; the solid colliders of a body all meet others under the layer
// of the body's own object (queries test each collider's own layer).
//
// Reports go to the behaviours on the collider's own object and, when its body sits on another
// object (an ancestor), to the behaviours there too. Enter is reported once per pair of
// colliders, exit once after it. When a collider is disabled, destroyed or deactivated while
// inside a trigger, the other side gets OnTriggerExit at once; the side going away gets nothing.
// Reports reach behaviours that are enabled on an active object. A collider re-parented under
// another body follows it from the next step (only its own parent link is watched).
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Bounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

namespace bl {

class Rigidbody;

namespace physics_detail {
class WorldImpl;
}

class Collider : public Behaviour {
 public:
  enum class Shape : uint8_t { Box, Sphere, Capsule };
  static constexpr float kMinSize = 0.001f;  // metres; sizes below are clamped

  ~Collider() override;

  virtual Shape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& localCenter);

  // The nearest enabled Rigidbody on this object or an ancestor; nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the volume, computed from the current transform.
  Bounds bounds() const;
  // World position of the volume's centre.
  Vec3 worldCenter() const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

  // Called by the shape setters after a change.
  void ShapeChanged();
  // False (and one log line) once the collider or its object is destroyed.
  bool Usable();
  // Returns a usable size: NaN, zero or negative values log once and give kMinSize.
  float CheckSize(float value, const char* what);
  // Half extents of the volume in the object's local axes, before scaling (for bounds).
  virtual Vec3 LocalHalfExtents(const Vec3& absScale) const = 0;

 private:
  friend class physics_detail::WorldImpl;
  bool isTrigger_ = false;
  Vec3 center_{0};
  NotCopied<uint32_t, 0xFFFFFFFFu> slot_;  // registration in the physics world
  NotCopied<uint32_t> warned_;
};

class BoxCollider final : public Collider {
  BL_COMPONENT(BoxCollider)

 public:
  Shape shape() const override { return Shape::Box; }
  // Full edge lengths in local units; default (1, 1, 1).
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size);

 protected:
  Vec3 LocalHalfExtents(const Vec3& absScale) const override;

 private:
  Vec3 size_{1};
};

class SphereCollider final : public Collider {
  BL_COMPONENT(SphereCollider)

 public:
  Shape shape() const override { return Shape::Sphere; }
  // Local units; the world radius uses the largest absolute scale axis. Default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  Vec3 LocalHalfExtents(const Vec3& absScale) const override;

 private:
  float radius_ = 0.5f;
};

// Upright along the object's local Y axis.
class CapsuleCollider final : public Collider {
  BL_COMPONENT(CapsuleCollider)

 public:
  Shape shape() const override { return Shape::Capsule; }
  // Radius scales with the larger of |scale.x| and |scale.z|; default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Full height including both caps, scales with |scale.y|; a height below twice the radius
  // gives a sphere. Default 2.
  float height() const { return height_; }
  void SetHeight(float height);

 protected:
  Vec3 LocalHalfExtents(const Vec3& absScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
};

}  // namespace bl
