#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/World_internal.h"

namespace bl {
namespace physics_detail {

// ---------------------------------------------------------------------------------------------
// The world: Bullet's objects and the settings. Registration, the frame, contacts and queries each
// have a file of their own (World*.cpp).

namespace {
void* BulletAllocate(size_t size) { return ::operator new(size); }
void BulletFree(void* p) { ::operator delete(p); }
// Static: every Bullet object of the program, bare ones in tools included, is made after it.
const BulletAllocations kInstalledAtStartUp;
}  // namespace

BulletAllocations::BulletAllocations() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    return true;
  }();
  (void)installed;
}

btDefaultCollisionConstructionInfo BattlePools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 8192;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
  return info;
}

WorldImpl::WorldImpl(Engine& e)
    : engine(e), config_(BattlePools()), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  for (uint32_t& row : layerRows_) row = ~0u;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  UseSphereTests(dispatcher_, sphereTests_);
  world_.setGravity(ToBt(gravity));
  queryObject_.setCollisionShape(&querySphere_);
  events_.reserve(256);
  contacts_.reserve(64);
  pairs_.reserve(256);
}

WorldImpl::~WorldImpl() {
  // Take our objects out before Bullet's world goes, so it never touches freed memory.
  for (auto& b : bodies_)
    if (b && b->inWorld) world_.removeRigidBody(b->body.get());
  // Bullet gives an object a broad-phase handle when it is added to the world, so a null handle
  // means there is nothing to remove.
  for (auto& c : colliders_)
    if (c && c->object && c->object->getBroadphaseHandle()) world_.removeCollisionObject(c->object.get());
}

// --- settings --------------------------------------------------------------------------------

void WorldImpl::SetGravity(const Vec3& g) {
  gravity = g;
  world_.setGravity(ToBt(g));
  for (auto& owned : bodies_) {
    BodyRec& b = *owned;
    if (!b.rb) continue;
    b.body->setGravity(b.rb->useGravity_ && !b.kinematic ? ToBt(g) : btVector3(0, 0, 0));
    if (!b.kinematic) b.body->activate(true);
    RefreshHot(b);
  }
}

void WorldImpl::SetLayerCollision(int a, int b, bool collide) {
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    layerRows_[a] |= 1u << b;
    layerRows_[b] |= 1u << a;
  } else {
    layerRows_[a] &= ~(1u << b);
    layerRows_[b] &= ~(1u << a);
  }
  // Existing pairs were admitted under the old matrix: filter everything again.
  for (auto& owned : bodies_)
    if (owned->rb && owned->inWorld) Refilter(*owned->body, owned->tag.layer);
  for (auto& owned : colliders_)
    if (owned->collider && owned->object && owned->object->getBroadphaseHandle())
      Refilter(*owned->object, owned->tag.layer);
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------
// Public face

using physics_detail::WorldImpl;

namespace {
// WorldImpl shifts by the layer number without checking it, and shifting a 32-bit value by a
// negative amount or by 32 or more is undefined. Public methods that take a layer number must call
// this first.
bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer <= 31) return true;
  Log::Warning("PHYSICS", what, ": layer ", layer, " is outside 0-31; ignored");
  return false;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {
  engine.Subscribe(FramePhase::Physics, *this);
}

PhysicsWorld::~PhysicsWorld() {
  // The world may be destroyed after the engine has gone, when there is nothing left to
  // unsubscribe from.
  if (Engine::Exists()) Engine::Current().Unsubscribe(*this);
}

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Physics) impl_->Frame(impl_->engine.Time().deltaTime);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vec3& acceleration) {
  if (!physics_detail::IsFinite(acceleration)) {
    Log::Warning("PHYSICS", "non-finite gravity ignored");
    return;
  }
  impl_->SetGravity(acceleration);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!ValidLayer(a, "SetLayerCollision") || !ValidLayer(b, "SetLayerCollision")) return;
  impl_->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // An invalid layer gives false, which reads the same as a pair that does collide.
  if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return !impl_->LayersCollide(a, b);
}

float PhysicsWorld::fixedTimeStep() const { return impl_->fixedStep; }

void PhysicsWorld::SetFixedTimeStep(float seconds) {
  // NaN compares false with everything, so the less-than test alone would let it through. A bad
  // step keeps the old value, whereas SetMaxStepsPerFrame raises a bad count to 1.
  if (!std::isfinite(seconds) || seconds < 1e-4f) {
    Log::Warning("PHYSICS", "fixed time step ", seconds, " s is not usable; kept ", impl_->fixedStep, " s");
    return;
  }
  impl_->fixedStep = seconds;
}

int PhysicsWorld::maxStepsPerFrame() const { return impl_->maxSteps; }

void PhysicsWorld::SetMaxStepsPerFrame(int steps) {
  if (steps < 1) {
    Log::Warning("PHYSICS", "at least one step per frame is needed; got ", steps, ", using 1");
    steps = 1;
  }
  impl_->maxSteps = steps;
}

uint64_t PhysicsWorld::stepCount() const { return impl_->stepCount; }
uint64_t PhysicsWorld::bodyRebuildCount() const { return impl_->bodyRebuilds; }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           bool hitTriggers, RaycastHit& out) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, out);
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                bool hitTriggers) {
  return impl_->OverlapSphere(center, radius, layerMask, out, hitTriggers);
}

// Looked up at the time of the call, not stored with the hit, so enabling or disabling a body in
// between changes the answer.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace Physics {
// System creates the world on first use, so even a plain query such as Gravity can bring it into
// being.
PhysicsWorld& World() { return Engine::Current().System<PhysicsWorld>(); }
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
             RaycastHit& out) {
  return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, out);
}
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& out) {
  // This overload includes triggers; pass hitTriggers as false to the longer one to leave them
  // out.
  return World().Raycast(origin, direction, maxDistance, layerMask, true, out);
}
int OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out, bool hitTriggers) {
  return World().OverlapSphere(center, radius, layerMask, out, hitTriggers);
}
void SetLayerCollision(int a, int b, bool collide) { World().SetLayerCollision(a, b, collide); }
bool GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
Vec3 Gravity() { return World().gravity(); }
void SetGravity(const Vec3& acceleration) { World().SetGravity(acceleration); }
}  // namespace Physics

}  // namespace bl
