/*
 * Keeps a collider's registration and shape in step with the physics world, and works out its
 * world-space centre and bounds. OnEnable registers it and OnDisable takes it out; slot_ equals
 * kNone while it is unregistered. Setters check the value, return early if nothing changes, store
 * it, and notify the world only when registered, so settings made while disabled are simply kept
 * in the fields.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World_internal.h"

namespace bl {

namespace {
// Bits of warned_, one for each kind of message, so one kind being logged does not silence the
// others.
constexpr uint32_t kWarnSize = 1u << 0;
constexpr uint32_t kWarnCenter = 1u << 1;
constexpr uint32_t kWarnDestroyed = 1u << 2;

// Looks the world up without creating one, so leaving or changing a collider during shutdown does
// not need an engine or a world to exist.
physics_detail::WorldImpl* WorldIfAny() {
  if (!Engine::Exists()) return nullptr;
  PhysicsWorld* w = Engine::Current().FindSystem<PhysicsWorld>();
  return w ? &w->impl() : nullptr;
}

Vec3 Abs(const Vec3& v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
}  // namespace

Collider::~Collider() {
  // Normally OnDisable has already left the world; this covers anything that skipped it.
  if (slot_ != physics_detail::kNone)
    if (auto* w = WorldIfAny()) w->RemoveCollider(*this, true);
}

bool Collider::Usable() {
  if (IsAlive() && gameObject().IsAlive()) return true;
  if (!(warned_ & kWarnDestroyed)) {
    warned_ |= kWarnDestroyed;
    Log::Warning("PHYSICS", "the ", TypeName(), " of the destroyed object '", gameObject().name(),
                 "' stays out of the physics world");
  }
  return false;
}

void Collider::OnEnable() {
  if (!Usable()) return;
  Engine::Current().System<PhysicsWorld>().impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (slot_ == physics_detail::kNone) return;
  if (auto* w = WorldIfAny()) w->RemoveCollider(*this, false);
  // Cleared even when the world is already gone, so the destructor does not try to remove the
  // collider again.
  slot_ = physics_detail::kNone;
}

void Collider::SetTrigger(bool trigger) {
  if (!Usable() || trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (slot_ != physics_detail::kNone)
    if (auto* w = WorldIfAny()) w->ColliderTriggerChanged(*this);
}

void Collider::SetCenter(const Vec3& localCenter) {
  if (!Usable()) return;
  // Must come before the equality test: NaN equals nothing, so it would pass as a change and be
  // stored.
  if (!physics_detail::IsFinite(localCenter)) {
    if (!(warned_ & kWarnCenter)) {
      warned_ |= kWarnCenter;
      Log::Warning("PHYSICS", "non-finite centre for the ", TypeName(), " of '", gameObject().name(), "' ignored");
    }
    return;
  }
  if (localCenter == center_) return;
  center_ = localCenter;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!Usable()) return;
  if (slot_ != physics_detail::kNone)
    if (auto* w = WorldIfAny()) w->ColliderShapeChanged(*this);
}

float Collider::CheckSize(float value, const char* what) {
  // Infinity fails this test too, so it becomes kMinSize and not a very large size.
  if (std::isfinite(value) && value >= kMinSize) return value;
  if (!(warned_ & kWarnSize)) {
    warned_ |= kWarnSize;
    Log::Warning("PHYSICS", "bad ", what, " ", value, " for the ", TypeName(), " of '", gameObject().name(),
                 "'; clamped to ", kMinSize);
  }
  return kMinSize;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and goes up. A disabled body is passed over and the search
  // continues with the parents.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->IsEnabled()) return rb;
  return nullptr;
}

Vec3 Collider::worldCenter() const {
  const Transform& t = transform();
  // Scale, then rotate, then move. The scale keeps its sign here, so a negative axis mirrors the
  // offset. With centre (1, 0, 0), scale 2, no rotation and position (5, 0, 0) the result is (7,
  // 0, 0).
  return t.position() + t.rotation() * (center_ * t.lossyScale());
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const Quat q = t.rotation();
  const Vec3 s = Abs(t.lossyScale());
  const glm::mat3 r = glm::mat3_cast(q);
  Bounds b;
  b.center = worldCenter();
  switch (shape()) {
    case Shape::Sphere:
      b.extents = LocalHalfExtents(s);
      break;
    case Shape::Capsule: {
      // The segment between the cap centres, grown by the radius.
      const Vec3 he = LocalHalfExtents(s);  // (r, half height, r)
      const float r = he.x;
      // With radius 0.5 and half height 1 the segment reaches 0.5 each way; turned 90 degrees
      // about Z, the extents become (1, 0.5, 0.5).
      const Vec3 axis = q * Vec3(0, std::max(0.f, he.y - r), 0);
      b.extents = Abs(axis) + Vec3(r);
      break;
    }
    case Shape::Box: {
      const Vec3 he = LocalHalfExtents(s);
      // Each world axis sums the absolute reach of the three rotated local axes, which are the
      // columns of r. Half extents (2, 1, 1) turned 90 degrees about Z give (1, 2, 1).
      for (int i = 0; i < 3; ++i)
        b.extents[i] = std::fabs(r[0][i]) * he.x + std::fabs(r[1][i]) * he.y + std::fabs(r[2][i]) * he.z;
      break;
    }
  }
  return b;
}

void BoxCollider::SetSize(const Vec3& size) {
  const Vec3 checked(CheckSize(size.x, "size"), CheckSize(size.y, "size"), CheckSize(size.z, "size"));
  // Compares the clamped size, so repeating the same bad value does not trigger another shape
  // change.
  if (checked == size_) return;
  size_ = checked;
  ShapeChanged();
}

Vec3 BoxCollider::LocalHalfExtents(const Vec3& absScale) const { return size_ * absScale * 0.5f; }

void SphereCollider::SetRadius(float radius) {
  const float checked = CheckSize(radius, "radius");
  if (checked == radius_) return;
  radius_ = checked;
  ShapeChanged();
}

Vec3 SphereCollider::LocalHalfExtents(const Vec3& absScale) const {
  return Vec3(radius_ * std::max({absScale.x, absScale.y, absScale.z}));
}

void CapsuleCollider::SetRadius(float radius) {
  const float checked = CheckSize(radius, "radius");
  if (checked == radius_) return;
  radius_ = checked;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  const float checked = CheckSize(height, "height");
  if (checked == height_) return;
  height_ = checked;
  ShapeChanged();
}

Vec3 CapsuleCollider::LocalHalfExtents(const Vec3& absScale) const {
  const float r = radius_ * std::max(absScale.x, absScale.z);
  // The half height never drops below the radius: the default size at scale (4, 1, 1) has r = 2
  // and a scaled half height of 1, so half becomes 2, a sphere.
  const float half = std::max(height_ * absScale.y * 0.5f, r);
  return Vec3(r, half, r);
}

}  // namespace bl
