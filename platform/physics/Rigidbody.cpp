#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/World_internal.h"

namespace bl {

using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {
// One bit per kind of warning in warned_. Velocities and forces share kWarnVector, so a bad force
// after a bad velocity is ignored without a second line; both drags share a bit too.
constexpr uint32_t kWarnVector = 1u << 0;
constexpr uint32_t kWarnMass = 1u << 1;
constexpr uint32_t kWarnDrag = 1u << 2;
constexpr uint32_t kWarnExplosion = 1u << 3;
constexpr uint32_t kWarnDestroyed = 1u << 4;
constexpr float kMinMass = 1e-3f;

// Looks the world up without creating it, because this also runs during teardown, when the engine
// may already be gone. Callers must handle nullptr.
physics_detail::WorldImpl* WorldIfAny() {
  if (!Engine::Exists()) return nullptr;
  PhysicsWorld* w = Engine::Current().FindSystem<PhysicsWorld>();
  return w ? &w->impl() : nullptr;
}

// Zeroes each component whose axis flag is set in c: with only y frozen, (1, 2, 3) becomes (1, 0,
// 3).
Vec3 Masked(const Vec3& v, RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return Vec3(HasConstraint(c, x) ? 0.f : v.x, HasConstraint(c, y) ? 0.f : v.y, HasConstraint(c, z) ? 0.f : v.z);
}
}  // namespace

// rec_ keeps its null default. If the copy shared the record, destroying one component would take
// the other's body out of the world.
physics_detail::BodyMotion::BodyMotion(const BodyMotion& other)
    : velocity_(other.rec_ ? ToVec(other.rec_->body->getLinearVelocity()) : other.velocity_),
      angularVelocity_(other.rec_ ? ToVec(other.rec_->body->getAngularVelocity()) : other.angularVelocity_) {
  // Motion is run-time state read from the world, not a setting: the copy check must not compare
  // the member bytes of a body in the world (they hold the last value written, not the live one).
  notcopied_detail::ReportCopy(this, sizeof *this);
}

Rigidbody::~Rigidbody() {
  if (rec_)
    if (auto* w = WorldIfAny()) w->RemoveBody(*this);
}

void Rigidbody::WarnOnce(uint32_t bit, const char* message) {
  if (warned_ & bit) return;
  warned_ |= bit;
  Log::Warning("PHYSICS", "Rigidbody of '", gameObject().name(), "': ", message);
}

bool Rigidbody::CheckFinite(const Vec3& v, const char* what) {
  if (physics_detail::IsFinite(v)) return true;
  if (!(warned_ & kWarnVector)) {
    warned_ |= kWarnVector;
    Log::Warning("PHYSICS", "Rigidbody of '", gameObject().name(), "': non-finite ", what, " ignored");
  }
  // Rejects the value even when the log line was suppressed.
  return false;
}

bool Rigidbody::Usable() {
  if (IsAlive() && gameObject().IsAlive()) return true;
  WarnOnce(kWarnDestroyed, "its object is destroyed; it stays out of the physics world");
  return false;
}

void Rigidbody::OnEnable() {
  if (!Usable()) return;
  // System, unlike the lookup in WorldIfAny, makes the world if this is its first user.
  Engine::Current().System<PhysicsWorld>().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (!rec_) return;
  if (auto* w = WorldIfAny()) w->RemoveBody(*this);
  rec_ = nullptr;
  bulletBody_ = nullptr;
}

Vec3 Rigidbody::velocity() const { return bulletBody_ ? ToVec(bulletBody_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
  // A body in the world is usable: it leaves the world before its object's handle goes.
  if (!bulletBody_ && !Usable()) return;
  if (!CheckFinite(v, "velocity")) return;
  velocity_ = Masked(v, constraints_, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                     RigidbodyConstraints::FreezePositionZ);
  if (!bulletBody_ || kinematic_) return;
  btRigidBody& body = *bulletBody_;
  const btVector3 next = ToBt(velocity_);
  // Re-setting the same value must not keep a resting body awake.
  if (next == body.getLinearVelocity()) return;
  body.setLinearVelocity(next);
  body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return rec_ ? ToVec(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!Usable()) return;
  if (!CheckFinite(w, "angular velocity")) return;
  angularVelocity_ = Masked(w, constraints_, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                            RigidbodyConstraints::FreezeRotationZ);
  if (!rec_ || kinematic_) return;
  btRigidBody& body = *rec_->body;
  const btVector3 next = ToBt(angularVelocity_);
  if (next == body.getAngularVelocity()) return;
  body.setAngularVelocity(next);
  body.activate(true);
  if (!rec_->inWorld)
    if (auto* w = WorldIfAny()) w->BodyMotionChanged(*rec_);
}

void Rigidbody::SetMass(float kilograms) {
  if (!Usable()) return;
  // Must come before the clamp: NaN compares false with kMinMass and would otherwise be stored.
  if (!std::isfinite(kilograms)) {
    WarnOnce(kWarnMass, "non-finite mass ignored");
    return;
  }
  if (kilograms < kMinMass) {
    WarnOnce(kWarnMass, "mass must be positive; clamped to 0.001 kg");
    kilograms = kMinMass;
  }
  // Compared after clamping, so passing 0 repeatedly changes the body at most once.
  if (kilograms == mass_) return;
  mass_ = kilograms;
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::SetDrag(float perSecond) {
  // isfinite is needed besides the sign test, since NaN < 0 is false.
  if (!std::isfinite(perSecond) || perSecond < 0) {
    WarnOnce(kWarnDrag, "drag must be a finite value >= 0; ignored");
    return;
  }
  drag_ = perSecond;
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::SetAngularDrag(float perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0) {
    WarnOnce(kWarnDrag, "drag must be a finite value >= 0; ignored");
    return;
  }
  angularDrag_ = perSecond;
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (!Usable()) return;
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (!Usable()) return;
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (!Usable()) return;
  // Drops bits that are not constraint flags. The stored velocities are then masked again, so that
  // motion along a newly frozen axis is not kept.
  constraints_ = constraints & RigidbodyConstraints::FreezeAll;
  velocity_ = Masked(velocity_, constraints_, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                     RigidbodyConstraints::FreezePositionZ);
  angularVelocity_ = Masked(angularVelocity_, constraints_, RigidbodyConstraints::FreezeRotationX,
                            RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
  if (rec_)
    if (auto* w = WorldIfAny()) w->BodySettingsChanged(*rec_);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Usable()) return;
  if (!CheckFinite(force, "force")) return;
  if (!rec_ || kinematic_) return;
  btRigidBody& body = *rec_->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    case ForceMode::Acceleration: body.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body.applyCentralImpulse(f * mass_); break;
  }
  body.activate(true);
  if (!rec_->inWorld && (mode == ForceMode::Force || mode == ForceMode::Acceleration))
    if (auto* w = WorldIfAny()) w->BodyMotionChanged(*rec_);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier, ForceMode mode) {
  if (!Usable()) return;
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !physics_detail::IsFinite(center)) {
    WarnOnce(kWarnExplosion, "explosion with non-finite values ignored");
    return;
  }
  if (!rec_ || kinematic_) return;
  const Vec3 body = worldCenterOfMass();
  const float distance = glm::length(body - center);
  if (radius > 0 && distance > radius) return;
  // Linear fade: force 100 with radius 10 at distance 4 gives 100 * 0.6 = 60. The distance is
  // taken to the real centre, so upwardsModifier changes the direction only, not the strength.
  const float falloff = radius > 0 ? 1.f - distance / radius : 1.f;
  // With the centre at the origin, a modifier of 2 and the body at (3, 0, 0), this is (3, 2, 0):
  // outwards and up.
  const Vec3 away = body - (center - Vec3(0, upwardsModifier, 0));
  const float len = glm::length(away);
  // Avoids dividing by a length near zero, which would give a useless direction.
  const Vec3 dir = len > 1e-6f ? away / len : kUp;
  AddForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  return rec_ ? ToVec(rec_->body->getCenterOfMassPosition()) : transform().position();
}

bool Rigidbody::IsSleeping() const {
  // A body that is merely about to sleep has another activation state and still counts as awake.
  return rec_ && rec_->inWorld && rec_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (rec_ && !kinematic_) rec_->body->activate(true);
}

}  // namespace bl
