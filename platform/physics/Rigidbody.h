#pragma once
// A simulated body. The solid colliders on its object and on descendants without a body of
// their own form its shape; trigger colliders there move with it. Without any solid collider the
// body still moves (velocity, gravity, forces) and carries its triggers, but touches nothing.
//
// Units: metres, seconds, kilograms, radians. The body runs in the fixed physics steps; its
// pose is written back to the transform after the steps of a frame, and a transform moved by
// code is picked up before the next step. Settings may be changed at any time, also while the
// object is inactive (they apply when it becomes active). Disabling the component or
// deactivating its object takes the body out of the world; its colliders then behave as if it
// did not exist. Bad values (NaN, non-positive mass) log one line per component and are ignored
// or clamped.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

class btRigidBody;

namespace bl {

namespace physics_detail {
struct BodyRec;
class WorldImpl;

// A body's velocities, and its record while it is in the physics world (which then holds the
// live velocities). A copy takes the live velocities and no record.
class BodyMotion {
 protected:
  BodyMotion() = default;
  BodyMotion(const BodyMotion& other);
  BodyMotion& operator=(const BodyMotion&) = delete;

  Vec3 velocity_{0};  // kept while out of the world
  Vec3 angularVelocity_{0};
  BodyRec* rec_ = nullptr;  // set while in the world
  btRigidBody* bulletBody_ = nullptr;  // the record's Bullet body, one hop less for the setters
};
}  // namespace physics_detail

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `c`.
constexpr bool HasConstraint(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

enum class ForceMode : uint8_t {
  Force,           // newtons, applied over the next step
  Acceleration,    // metres/second², over the next step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres/second, at once, whatever the mass
};

class Rigidbody final : public Behaviour, private physics_detail::BodyMotion {
  BL_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;  // settings and velocity; no engine state
  ~Rigidbody() override;

  // Linear velocity of the centre of mass. Setting it wakes a sleeping body (unless the value is
  // unchanged); components along frozen position axes are dropped. Ignored by kinematic bodies.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& radiansPerSecond);

  float mass() const { return mass_; }
  void SetMass(float kilograms);  // > 0; default 1
  // Linear and angular damping, per second (velocity shrinks by e^-drag each second); >= 0.
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);

  // A kinematic body is moved only by code (its transform); it pushes dynamic bodies, ignores
  // forces and velocity, and still reports triggers.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);

  // Frozen axes are world axes. SetConstraints(None) clears every constraint.
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  // Forces act at the centre of mass; they wake the body. Ignored while kinematic or inactive.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  // A push away from `center`: `force` at the centre, fading linearly to 0 at `radius` (nothing
  // beyond it; radius <= 0 means no fading). A positive upwardsModifier lowers the apparent
  // centre by that many metres, so the push also lifts. A body exactly at the centre is pushed
  // straight up.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // World position of the centre of mass (the transform's position while out of the world).
  Vec3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::WorldImpl;
  bool CheckFinite(const Vec3& v, const char* what);
  bool Usable();  // false (and one log line) once it or its object is destroyed
  void WarnOnce(uint32_t bit, const char* message);

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  NotCopied<uint32_t> warned_;
};

}  // namespace bl
