#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/World_internal.h"

namespace bl {
namespace physics_detail {

namespace {

constexpr float kMinSize = Collider::kMinSize;

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameQuat(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

Vec3 AbsScale(const Vec3& s) {
  Vec3 a(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
  if (!IsFinite(a)) return Vec3(1);
  return a;
}

// Largest extent of a shape's local box; weights compound children by volume.
float ShapeVolume(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 d = hi - lo;
  return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

// Calls `fn` on every active, enabled behaviour of `object`, stopping as soon as the object or
// `other` (the collider being reported) is gone: a handler may destroy anything.
template <class Fn>
void TellObject(GameObject& object, const ObjectHandle& other, Fn&& fn) {
  const ObjectHandle self = object.Handle();
  for (size_t i = 0; i < object.components().size(); ++i) {
    if (!ResolveHandle(self) || !ResolveHandle(other)) return;
    auto* b = dynamic_cast<Behaviour*>(object.components()[i].get());
    if (!b || !b->IsAlive() || !b->IsActiveAndEnabled()) continue;
    fn(*b);
  }
}

// The collider's own object, then its body's object when that is another one.
template <class Fn>
void Tell(Collider& self, const ObjectHandle& other, Fn&& fn) {
  GameObject& own = self.gameObject();
  Rigidbody* rb = self.attachedRigidbody();
  GameObject* bodyObject = rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
  const ObjectHandle bodyHandle = bodyObject ? bodyObject->Handle() : ObjectHandle{};
  TellObject(own, other, fn);
  if (bodyObject && ResolveHandle(bodyHandle)) TellObject(*bodyObject, other, fn);
}

Collider* ResolveCollider(const ObjectHandle& h) { return dynamic_cast<Collider*>(ResolveHandle(h)); }

}  // namespace

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// ---------------------------------------------------------------------------------------------
// PairTable

PairTable::PairTable() {
  slots_.assign(256, Slot{kEmpty, 0});
  mask_ = slots_.size() - 1;
}

uint64_t PairTable::Hash(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

uint32_t PairTable::Find(uint64_t key) const {
  for (size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == kEmpty) return kNone;
  }
}

void PairTable::Insert(uint64_t key, uint32_t value) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  size_t i = Hash(key) & mask_;
  while (slots_[i].key != kEmpty && slots_[i].key != key) i = (i + 1) & mask_;
  if (slots_[i].key == kEmpty) ++count_;
  slots_[i] = {key, value};
}

void PairTable::Erase(uint64_t key) {
  size_t i = Hash(key) & mask_;
  while (slots_[i].key != key) {
    if (slots_[i].key == kEmpty) return;
    i = (i + 1) & mask_;
  }
  // Backward-shift deletion keeps probe chains intact without tombstones.
  size_t j = i;
  for (;;) {
    slots_[i].key = kEmpty;
    for (;;) {
      j = (j + 1) & mask_;
      if (slots_[j].key == kEmpty) {
        --count_;
        return;
      }
      const size_t home = Hash(slots_[j].key) & mask_;
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) break;
    }
    slots_[i] = slots_[j];
    i = j;
  }
}

void PairTable::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{kEmpty, 0});
  mask_ = slots_.size() - 1;
  count_ = 0;
  for (const Slot& s : old)
    if (s.key != kEmpty) Insert(s.key, s.value);
}

// ---------------------------------------------------------------------------------------------
// Broadphase filter: layers, then who may meet whom.

bool LayerFilter::Allowed(const ObjTag& a, const ObjTag& b) const {
  if (!((rows_[a.layer] >> b.layer) & 1u)) return false;
  if (!a.body && !b.body) return false;  // nothing here can move or report
  if (a.body == b.body) return false;    // parts of one body
  if (a.kind == ObjKind::Trigger || b.kind == ObjKind::Trigger) return true;
  const bool dynamicA = a.body && !a.body->kinematic;
  const bool dynamicB = b.body && !b.body->kinematic;
  return dynamicA || dynamicB;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* t0 = o0 ? static_cast<const ObjTag*>(o0->getUserPointer()) : nullptr;
  auto* t1 = o1 ? static_cast<const ObjTag*>(o1->getUserPointer()) : nullptr;
  return t0 && t1 && Allowed(*t0, *t1);
}

// ---------------------------------------------------------------------------------------------
// World

WorldImpl::WorldImpl(Engine& e)
    : engine(e), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  for (uint32_t& row : layerRows_) row = ~0u;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(ToBt(gravity));
  queryObject_.setCollisionShape(&querySphere_);
  events_.reserve(256);
  pairs_.reserve(256);
}

WorldImpl::~WorldImpl() {
  // Take our objects out before Bullet's world goes, so it never touches freed memory.
  for (auto& b : bodies_)
    if (b && b->inWorld) world_.removeRigidBody(b->body.get());
  for (auto& c : colliders_)
    if (c && c->object && c->object->getBroadphaseHandle()) world_.removeCollisionObject(c->object.get());
}

ColliderRec* WorldImpl::Rec(const Collider& c) const {
  if (c.slot_ == kNone || c.slot_ >= colliders_.size()) return nullptr;
  ColliderRec* r = colliders_[c.slot_].get();
  return r->collider == &c ? r : nullptr;
}

BodyRec* WorldImpl::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

ColliderRec* WorldImpl::Resolve(const ObjTag& tag, int childIndex) const {
  if (tag.kind != ObjKind::Body) return tag.collider;
  const BodyRec* b = tag.body;
  if (!b || b->solids.empty()) return nullptr;
  if (b->compound && childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
    return b->solids[static_cast<size_t>(childIndex)];
  return b->solids[0];
}

void WorldImpl::QueuePending(ColliderRec& c) {
  if (c.queued) return;
  c.queued = true;
  pending_.push_back(c.id);
}

void WorldImpl::QueueBody(BodyRec& b) {
  if (b.queued) return;
  b.queued = true;
  dirtyBodies_.push_back(b.id);
}

btTransform WorldImpl::ObjectPose(const Transform& t) const { return ToBt(t.position(), t.rotation()); }

// The product of local placements between a body's object and a collider below it. Unlike a pose
// computed from world values it is exact, so comparing it tells a real change from rounding.
glm::mat4 WorldImpl::Chain(const Transform& t, const Transform* bodyObject) {
  glm::mat4 m(1.f);
  for (const Transform* p = &t; p && p != bodyObject; p = p->parent()) {
    const glm::mat4 local = glm::translate(glm::mat4(1.f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                            glm::scale(glm::mat4(1.f), p->localScale());
    m = local * m;
  }
  return m;
}

btTransform WorldImpl::LocalPose(const ColliderRec& c, const Transform* bodyObject) const {
  const Transform& t = c.collider->transform();
  const Vec3 offset = c.collider->center() * t.lossyScale();
  if (!bodyObject || bodyObject == &t) return btTransform(btQuaternion::getIdentity(), ToBt(offset));
  const Quat inv = glm::inverse(bodyObject->rotation());
  const Vec3 worldCenter = t.position() + t.rotation() * offset;
  return ToBt(inv * (worldCenter - bodyObject->position()), inv * t.rotation());
}

void WorldImpl::AddObject(btCollisionObject& o) { world_.addCollisionObject(&o, 1, -1); }

void WorldImpl::RemoveObject(btCollisionObject& o) {
  if (o.getBroadphaseHandle()) world_.removeCollisionObject(&o);
}

// Re-adding makes the broadphase ask the filter again (a layer or the matrix changed).
void WorldImpl::ReAdd(btCollisionObject& o) {
  if (!o.getBroadphaseHandle()) return;
  if (btRigidBody* body = btRigidBody::upcast(&o)) {
    world_.removeRigidBody(body);
    world_.addRigidBody(body, 1, -1);
  } else {
    const int state = o.getActivationState();
    world_.removeCollisionObject(&o);
    AddObject(o);
    o.forceActivationState(state);
  }
}

// --- colliders -------------------------------------------------------------------------------

void WorldImpl::AddCollider(Collider& c) {
  if (Rec(c)) return;
  uint32_t id;
  if (!freeColliders_.empty()) {
    id = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    id = static_cast<uint32_t>(colliders_.size());
    colliders_.push_back(std::make_unique<ColliderRec>());
  }
  ColliderRec& r = *colliders_[id];
  r.collider = &c;
  r.id = id;
  r.reg = nextReg_++;
  r.role = Role::Pending;
  r.queued = false;
  r.shapeQueued = false;
  r.body = nullptr;
  r.shape.reset();
  r.pairHead = kNone;
  c.slot_ = id;
  QueuePending(r);
}

void WorldImpl::RemoveCollider(Collider& c, bool quiet) {
  ColliderRec* r = Rec(c);
  if (!r) {
    c.slot_ = kNone;
    return;
  }
  DropPairsOf(*r, quiet ? 0 : 1);
  Detach(*r);
  r->collider = nullptr;
  r->queued = false;
  r->shapeQueued = false;
  r->shape.reset();
  r->object.reset();
  c.slot_ = kNone;
  freeColliders_.push_back(r->id);
  if (!quiet) Drain();
}

void WorldImpl::ColliderShapeChanged(Collider& c) {
  ColliderRec* r = Rec(c);
  if (!r || r->shapeQueued) return;
  r->shapeQueued = true;
  dirtyShapes_.push_back(r->id);
}

void WorldImpl::ColliderTriggerChanged(Collider& c) {
  ColliderRec* r = Rec(c);
  if (!r) return;
  // It stops being what it was: overlaps it had as a trigger end for both sides.
  DropPairsOf(*r, 2);
  Detach(*r);
  QueuePending(*r);
  Drain();
}

// Builds (or resizes in place) the collider's shape for its current size and scale.
void WorldImpl::RebuildShape(ColliderRec& c) {
  const Collider& col = *c.collider;
  const Vec3 s = AbsScale(c.scale);
  auto clampSize = [](float v) { return std::isfinite(v) && v > kMinSize ? v : kMinSize; };
  switch (col.shape()) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(col);
      const Vec3 he(clampSize(box.size().x * s.x) * 0.5f, clampSize(box.size().y * s.y) * 0.5f,
                    clampSize(box.size().z * s.z) * 0.5f);
      auto shape = std::make_unique<btBoxShape>(ToBt(he));
      // Bullet keeps the margin inside the box; small boxes need a smaller one.
      shape->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
      c.shape = std::move(shape);
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(col);
      const float r = clampSize(sphere.radius() * std::max({s.x, s.y, s.z}));
      if (c.shape && c.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        static_cast<btSphereShape*>(c.shape.get())->setUnscaledRadius(r);
      else
        c.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(col);
      const float r = clampSize(capsule.radius() * std::max(s.x, s.z));
      const float h = clampSize(capsule.height() * s.y);
      c.shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, h - 2.f * r));
      break;
    }
  }
}

void WorldImpl::Attach(ColliderRec& c) {
  Collider& col = *c.collider;
  Transform& t = col.transform();
  BodyRec* b = FindBody(col);
  c.parent = t.parent();
  c.scale = t.lossyScale();
  RebuildShape(c);
  c.tag.collider = &c;
  c.tag.layer = col.gameObject().layer();
  c.body = b;
  c.onBodyObject = !b || &b->rb->gameObject() == &col.gameObject();
  c.local = LocalPose(c, b ? &b->rb->transform() : nullptr);
  if (!c.onBodyObject) c.chain = Chain(t, &b->rb->transform());
  c.lastPos = t.position();
  c.lastRot = t.rotation();

  if (!col.isTrigger() && b) {
    c.role = Role::Solid;
    b->solids.push_back(&c);
    RemoveBodyFromWorld(*b);
    QueueBody(*b);
    return;
  }
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setUserPointer(&c.tag);
  if (col.isTrigger()) {
    c.role = Role::Trigger;
    c.tag.kind = ObjKind::Trigger;
    c.tag.body = b;
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b) {
      b->triggers.push_back(&c);
      b->ghostsValid = false;
      UpdateGhostOffsets(*b);
      o.setWorldTransform(b->body->getWorldTransform() * c.ghostFromBody);
    } else {
      o.setWorldTransform(ObjectPose(t) * c.local);
    }
    AddObject(o);
    // Triggers stay awake so they keep testing bodies that sleep inside them.
    o.forceActivationState(ACTIVE_TAG);
  } else {
    c.role = Role::Static;
    c.tag.kind = ObjKind::Static;
    c.tag.body = nullptr;
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o.setWorldTransform(ObjectPose(t) * c.local);
    AddObject(o);
    o.forceActivationState(ISLAND_SLEEPING);
  }
  world_.updateSingleAabb(&o);
}

void WorldImpl::Detach(ColliderRec& c) {
  switch (c.role) {
    case Role::Solid:
      EraseValue(c.body->solids, &c);
      RemoveBodyFromWorld(*c.body);
      QueueBody(*c.body);
      break;
    case Role::Trigger:
      if (c.body) EraseValue(c.body->triggers, &c);
      RemoveObject(*c.object);
      break;
    case Role::Static:
      RemoveObject(*c.object);
      break;
    case Role::Pending:
      break;
  }
  c.role = Role::Pending;
  c.body = nullptr;
  c.tag.body = nullptr;
}

// --- bodies ----------------------------------------------------------------------------------

void WorldImpl::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  uint32_t id;
  if (!freeBodies_.empty()) {
    id = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    id = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(std::make_unique<BodyRec>());
  }
  BodyRec& b = *bodies_[id];
  b.rb = &rb;
  b.id = id;
  b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(rb.mass_, nullptr, nullptr));
  b.compound.reset();
  b.solids.clear();
  b.triggers.clear();
  b.com = b.comInv = btTransform::getIdentity();
  b.tag = ObjTag{ObjKind::Body, rb.gameObject().layer(), &b, nullptr};
  b.body->setUserPointer(&b.tag);
  b.inWorld = false;
  b.queued = false;
  b.kinematic = rb.kinematic_;
  b.ghostsValid = false;
  rb.rec_ = &b;
  ApplyMassProps(b);
  b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
  const btTransform pose = ObjectPose(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.lastPos = rb.transform().position();
  b.lastRot = rb.transform().rotation();
  b.lastWritten = pose;
  QueueBody(b);
  // Colliders already in the world below this object now belong to this body.
  scratch_.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(scratch_, false);
  for (Collider* c : scratch_)
    if (ColliderRec* r = Rec(*c); r && r->role != Role::Pending) {
      Detach(*r);
      QueuePending(*r);
    }
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  rb.velocity_ = ToVec(b->body->getLinearVelocity());
  rb.angularVelocity_ = ToVec(b->body->getAngularVelocity());
  RemoveBodyFromWorld(*b);
  // Its colliders look for another body (or become static) at the next flush.
  while (!b->solids.empty()) {
    ColliderRec* s = b->solids.back();
    WakePartners(*s);
    Detach(*s);
    QueuePending(*s);
  }
  while (!b->triggers.empty()) {
    ColliderRec* t = b->triggers.back();
    Detach(*t);
    QueuePending(*t);
  }
  b->rb = nullptr;
  b->queued = false;
  b->compound.reset();
  b->body.reset();
  rb.rec_ = nullptr;
  freeBodies_.push_back(b->id);
}

void WorldImpl::RemoveBodyFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  world_.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void WorldImpl::ApplyMassProps(BodyRec& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.kinematic = rb.kinematic_;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(1, 1, 1);
    if (const btCollisionShape* shape = body.getCollisionShape())
      shape->calculateLocalInertia(rb.mass_, inertia);
    else
      inertia *= 0.1f * rb.mass_;  // a 0.5 m ball; only rotation by hand uses it
    body.setMassProps(rb.mass_, inertia);
  }
  body.setCollisionFlags(flags);  // after setMassProps, which marks zero mass as static
  body.updateInertiaTensor();
  const RigidbodyConstraints c = rb.constraints_;
  auto freeAxis = [&](RigidbodyConstraints f) { return HasConstraint(c, f) ? 0.f : 1.f; };
  const btVector3 linear(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                         freeAxis(RigidbodyConstraints::FreezePositionZ));
  const btVector3 angular(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                          freeAxis(RigidbodyConstraints::FreezeRotationZ));
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setLinearVelocity(body.getLinearVelocity() * linear);
  body.setAngularVelocity(body.getAngularVelocity() * angular);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity_ && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  body.setDamping(1.f - std::exp(-rb.drag_), 1.f - std::exp(-rb.angularDrag_));
  b.dampingStep = 0;
}

void WorldImpl::BodySettingsChanged(BodyRec& b) {
  const bool kinematicChanged = b.kinematic != b.rb->kinematic_;
  ApplyMassProps(b);
  if (kinematicChanged && b.inWorld) ReAdd(*b.body);
  if (b.kinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (kinematicChanged) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
}

void WorldImpl::RebuildBody(BodyRec& b) {
  b.queued = false;
  ++bodyRebuilds;
  RemoveBodyFromWorld(b);
  Transform& t = b.rb->transform();
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  if (b.solids.size() == 1) {
    // One volume: the body turns about its centre.
    b.com = b.solids[0]->local;
    shape = b.solids[0]->shape.get();
  } else if (b.solids.size() > 1) {
    btVector3 sum(0, 0, 0);
    float total = 0;
    for (const ColliderRec* s : b.solids) {
      const float w = ShapeVolume(*s->shape);
      sum += s->local.getOrigin() * w;
      total += w;
    }
    b.com = btTransform(btQuaternion::getIdentity(), sum / total);
    const btTransform inv = b.com.inverse();
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (const ColliderRec* s : b.solids) compound->addChildShape(inv * s->local, s->shape.get());
    shape = compound.get();
  } else {
    b.com = btTransform::getIdentity();
  }
  b.comInv = b.com.inverse();
  b.comIsIdentity = b.com == btTransform::getIdentity();
  UpdateGhostOffsets(b);
  b.body->setCollisionShape(shape);
  b.compound = std::move(compound);
  ApplyMassProps(b);
  const btTransform pose = ObjectPose(t) * b.com;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.lastPos = t.position();
  b.lastRot = t.rotation();
  b.lastWritten = pose;
  b.ghostsValid = false;
  b.tag.layer = b.rb->gameObject().layer();
  if (shape) {
    world_.addRigidBody(b.body.get(), 1, -1);
    b.inWorld = true;
    if (b.kinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
    else b.body->activate(true);
  }
  for (ColliderRec* tr : b.triggers) tr->object->setWorldTransform(pose * tr->ghostFromBody);
}

void WorldImpl::UpdateGhostOffsets(BodyRec& b) {
  for (ColliderRec* t : b.triggers) {
    t->ghostFromBody = b.comInv * t->local;
    t->ghostIsBody = t->ghostFromBody == btTransform::getIdentity();
  }
}

// --- frame -----------------------------------------------------------------------------------

void WorldImpl::Flush() {
  for (size_t i = 0; i < dirtyShapes_.size(); ++i) {
    ColliderRec& c = *colliders_[dirtyShapes_[i]];
    if (!c.collider || !c.shapeQueued) continue;
    c.shapeQueued = false;
    if (c.role == Role::Pending) continue;  // built when attached
    Transform& t = c.collider->transform();
    c.scale = t.lossyScale();
    RebuildShape(c);
    if (c.role == Role::Solid) {
      c.local = LocalPose(c, &c.body->rb->transform());
      RemoveBodyFromWorld(*c.body);
      QueueBody(*c.body);
      continue;
    }
    c.local = LocalPose(c, c.body ? &c.body->rb->transform() : nullptr);
    c.object->setCollisionShape(c.shape.get());
    if (c.body) {
      UpdateGhostOffsets(*c.body);
      c.object->setWorldTransform(c.body->body->getWorldTransform() * c.ghostFromBody);
    } else {
      c.object->setWorldTransform(ObjectPose(t) * c.local);
      c.lastPos = t.position();
      c.lastRot = t.rotation();
    }
    world_.updateSingleAabb(c.object.get());
    WakePartners(c);
  }
  dirtyShapes_.clear();
  for (size_t i = 0; i < pending_.size(); ++i) {
    ColliderRec& c = *colliders_[pending_[i]];
    if (!c.collider || !c.queued) continue;
    c.queued = false;
    if (c.role == Role::Pending) Attach(c);
  }
  pending_.clear();
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    BodyRec& b = *bodies_[dirtyBodies_[i]];
    if (b.rb && b.queued) RebuildBody(b);
  }
  dirtyBodies_.clear();
}

// Picks up what code changed since the last step: moved transforms, scales, layers, parents.
void WorldImpl::SyncFromScene() {
  // A re-parented ancestor can move a collider under another body without touching its own
  // parent link; look the body up again only when some parent changed anywhere.
  const bool hierarchyChanged = engine.HierarchyVersion() != seenHierarchyVersion_;
  seenHierarchyVersion_ = engine.HierarchyVersion();
  for (auto& owned : colliders_) {
    ColliderRec& c = *owned;
    if (!c.collider || c.role == Role::Pending) continue;
    Collider& col = *c.collider;
    Transform& t = col.transform();
    if (t.parent() != c.parent || (hierarchyChanged && FindBody(col) != c.body)) {  // its body may have changed
      Detach(c);
      QueuePending(c);
      continue;
    }
    if (!SameVec(t.lossyScale(), c.scale)) ColliderShapeChanged(col);
    if (c.role != Role::Solid) {
      const int layer = col.gameObject().layer();
      if (layer != c.tag.layer) {
        c.tag.layer = layer;
        ReAdd(*c.object);
      }
    }
    if (!c.body) {
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      if (SameVec(p, c.lastPos) && SameQuat(q, c.lastRot)) continue;
      if (!IsFinite(p) || !IsFinite(q)) {
        if (!(col.warned_ & 0x100u)) {
          col.warned_ |= 0x100u;
          Log::Warning("PHYSICS", "'", col.gameObject().name(), "' has a non-finite position or rotation; its ",
                       col.TypeName(), " stays where it was");
        }
        continue;
      }
      c.lastPos = p;
      c.lastRot = q;
      c.object->setWorldTransform(ToBt(p, q) * c.local);
      if (c.role == Role::Static) WakePartners(c);
    } else if (!c.onBodyObject) {
      const glm::mat4 chain = Chain(t, &c.body->rb->transform());
      if (chain == c.chain) continue;
      c.chain = chain;
      c.local = LocalPose(c, &c.body->rb->transform());
      if (c.role == Role::Solid) {
        RemoveBodyFromWorld(*c.body);
        QueueBody(*c.body);
      } else {
        UpdateGhostOffsets(*c.body);
        c.body->ghostsValid = false;
      }
    }
  }
  for (auto& owned : bodies_) {
    BodyRec& b = *owned;
    if (!b.rb) continue;
    const int layer = b.rb->gameObject().layer();
    if (layer != b.tag.layer) {
      b.tag.layer = layer;
      if (b.inWorld) ReAdd(*b.body);
    }
    Transform& t = b.rb->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (SameVec(p, b.lastPos) && SameQuat(q, b.lastRot)) continue;
    if (!IsFinite(p) || !IsFinite(q)) {
      b.rb->WarnOnce(0x100u, "has a non-finite position or rotation; the body stays where it was");
      continue;
    }
    // Moved by code: the body jumps there (a kinematic body gets the matching velocity).
    const btTransform pose = ToBt(p, q) * b.com;
    b.body->setWorldTransform(pose);
    if (!b.kinematic) {
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
    b.lastPos = p;
    b.lastRot = q;
    b.lastWritten = pose;
    b.ghostsValid = false;
  }
}

void WorldImpl::Frame(float deltaTime) {
  Flush();
  if (!(deltaTime > 0)) return;
  accumulator_ += deltaTime;
  // A hair of slack so that frames of exactly one step are not lost to rounding.
  int steps = static_cast<int>(std::floor((accumulator_ + 1e-6) / fixedStep));
  if (steps <= 0) return;
  accumulator_ = std::max(0.0, accumulator_ - steps * static_cast<double>(fixedStep));
  if (steps > maxSteps) {
    steps = maxSteps;  // drop the rest of a slow frame rather than fall further behind
    accumulator_ = std::fmod(accumulator_, static_cast<double>(fixedStep));
  }
  SyncFromScene();
  Flush();
  for (int i = 0; i < steps; ++i) Step();
  WriteBack();
  Drain();
}

void WorldImpl::Step() {
  ++stepSerial_;
  ++stepCount;
  const float dt = fixedStep;
  for (auto& owned : bodies_) {
    BodyRec& b = *owned;
    if (!b.rb || b.kinematic) continue;
    btRigidBody& body = *b.body;
    if (b.inWorld) {
      b.preStepVelocity = body.getLinearVelocity();
      continue;
    }
    IntegrateFree(b, dt);
  }
  FollowBodies();
  world_.stepSimulation(dt, 0, dt);
  ScanContacts();
}

// A body without solid volumes (a bullet, a shard with only a trigger) is integrated here, outside
// Bullet's world: the same sums Bullet does, minus the work a shape-less body does not need.
void WorldImpl::IntegrateFree(BodyRec& b, float dt) {
  btRigidBody& body = *b.body;
  body.applyGravity();
  body.integrateVelocities(dt);
  if (body.getLinearDamping() > 0) {
    if (b.dampingStep != dt) {
      b.linearDampingPerStep = std::pow(1.f - body.getLinearDamping(), dt);
      b.dampingStep = dt;
    }
    body.setLinearVelocity(body.getLinearVelocity() * b.linearDampingPerStep);
  }
  body.clearForces();
  btTransform& pose = body.getWorldTransform();
  if (body.getAngularVelocity().isZero()) {
    pose.setOrigin(pose.getOrigin() + body.getLinearVelocity() * dt);
    return;
  }
  if (body.getAngularDamping() > 0)
    body.setAngularVelocity(body.getAngularVelocity() * std::pow(1.f - body.getAngularDamping(), dt));
  btTransform next;
  body.predictIntegratedTransform(dt, next);
  body.proceedToTransform(next);
}

void WorldImpl::FollowBodies() {
  for (auto& owned : bodies_) {
    BodyRec& b = *owned;
    if (!b.rb || b.triggers.empty()) continue;
    const btTransform& w = b.body->getWorldTransform();
    if (b.ghostsValid && w == b.lastGhostSource) continue;
    for (ColliderRec* t : b.triggers) t->object->setWorldTransform(t->ghostIsBody ? w : w * t->ghostFromBody);
    b.lastGhostSource = w;
    b.ghostsValid = true;
  }
}

void WorldImpl::WriteBack() {
  for (auto& owned : bodies_) {
    BodyRec& b = *owned;
    if (!b.rb || b.kinematic) continue;
    const btTransform& w = b.body->getWorldTransform();
    if (w == b.lastWritten) continue;
    // Most bodies only moved (bullets, upright walkers): skip the rotation when it is unchanged.
    const bool turned = !(w.getBasis() == b.lastWritten.getBasis());
    const btTransform o = b.comIsIdentity ? w : w * b.comInv;
    const Vec3 p = ToVec(o.getOrigin());
    Transform& t = b.rb->transform();
    if (turned) {
      const Quat q = ToQuat(o.getRotation());
      if (!IsFinite(p) || !IsFinite(q)) continue;
      t.SetPosition(p);
      t.SetRotation(q);
      b.lastRot = t.rotation();
    } else {
      if (!IsFinite(p)) continue;
      t.SetPosition(p);
    }
    b.lastPos = t.position();
    b.lastWritten = w;
  }
}

// --- contacts --------------------------------------------------------------------------------

uint32_t WorldImpl::NewPair(ColliderRec& a, ColliderRec& b, bool trigger) {
  uint32_t index;
  if (!freePairs_.empty()) {
    index = freePairs_.back();
    freePairs_.pop_back();
  } else {
    index = static_cast<uint32_t>(pairs_.size());
    pairs_.emplace_back();
  }
  PairRec& p = pairs_[index];
  p = PairRec{};
  p.key = (static_cast<uint64_t>(a.id) << 32) | b.id;
  p.serial = nextPairSerial_++;
  p.a = a.id;
  p.b = b.id;
  p.regA = a.reg;
  p.regB = b.reg;
  p.handleA = a.collider->Handle();
  p.handleB = b.collider->Handle();
  p.live = true;
  p.trigger = trigger;
  p.inTable = true;
  p.enterQueued = true;
  p.seen = stepSerial_;
  p.nextA = a.pairHead;
  if (a.pairHead != kNone) PrevOf(pairs_[a.pairHead], a.id) = index;
  a.pairHead = index;
  p.nextB = b.pairHead;
  if (b.pairHead != kNone) PrevOf(pairs_[b.pairHead], b.id) = index;
  b.pairHead = index;
  table_.Insert(p.key, index);
  return index;
}

void WorldImpl::UnlinkPair(uint32_t index) {
  PairRec& p = pairs_[index];
  if (!p.inTable) return;
  auto unlink = [&](uint32_t collider, uint32_t next, uint32_t prev) {
    if (prev != kNone) NextOf(pairs_[prev], collider) = next;
    else colliders_[collider]->pairHead = next;
    if (next != kNone) PrevOf(pairs_[next], collider) = prev;
  };
  unlink(p.a, p.nextA, p.prevA);
  unlink(p.b, p.nextB, p.prevB);
  table_.Erase(p.key);
  p.inTable = false;
}

void WorldImpl::MaybeFreePair(uint32_t index) {
  PairRec& p = pairs_[index];
  if (!p.live || p.inTable || p.enterQueued || p.exitQueued) return;
  p.live = false;
  freePairs_.push_back(index);
}

// exitSides: 0 none, 1 the other side only (this collider goes away), 2 both sides.
void WorldImpl::DropPairsOf(ColliderRec& c, uint8_t exitSides) {
  while (c.pairHead != kNone) {
    const uint32_t index = c.pairHead;
    {
      const PairRec& p = pairs_[index];
      ColliderRec& other = *colliders_[p.a == c.id ? p.b : p.a];
      if (other.body && other.body->inWorld && !other.body->kinematic) other.body->body->activate(true);
    }
    UnlinkPair(index);
    PairRec& p = pairs_[index];
    if (p.enterQueued) {
      p.cancelled = true;
    } else if (p.trigger && exitSides != 0 && !p.exitQueued && (p.deliveredA || p.deliveredB)) {
      Event ev;
      ev.type = Event::Exit;
      ev.sides = exitSides == 2 ? 3 : (p.a == c.id ? 2 : 1);
      ev.pair = index;
      ev.serial = p.serial;
      p.exitQueued = true;
      events_.push_back(ev);
    }
    MaybeFreePair(index);
  }
}

void WorldImpl::WakePartners(ColliderRec& c) {
  for (uint32_t i = c.pairHead; i != kNone;) {
    const PairRec& p = pairs_[i];
    ColliderRec& other = *colliders_[p.a == c.id ? p.b : p.a];
    if (other.body && other.body->inWorld && !other.body->kinematic) other.body->body->activate(true);
    i = p.a == c.id ? p.nextA : p.nextB;
  }
}

void WorldImpl::ScanContacts() {
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    auto* t0 = static_cast<const ObjTag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const ObjTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderRec* c0 = Resolve(*t0, first.m_index0);
    ColliderRec* c1 = Resolve(*t1, first.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const bool trigger = c0->role == Role::Trigger || c1->role == Role::Trigger;
    if (trigger) {
      // Triggers count real overlap only, not Bullet's contact margin.
      bool overlapping = false;
      for (int k = 0; k < points && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0;
      if (!overlapping) continue;
    }
    const bool swap = c0->id > c1->id;
    ColliderRec& a = swap ? *c1 : *c0;
    ColliderRec& b = swap ? *c0 : *c1;
    const uint64_t key = (static_cast<uint64_t>(a.id) << 32) | b.id;
    uint32_t index = table_.Find(key);
    if (index == kNone) {
      index = NewPair(a, b, trigger);
      Event ev;
      ev.type = Event::Enter;
      ev.pair = index;
      ev.serial = pairs_[index].serial;
      if (!trigger) {
        ContactData& d = ev.contacts;
        d.count = std::min(points, static_cast<int>(Collision::kMaxContacts));
        for (int k = 0; k < d.count; ++k) {
          const btManifoldPoint& pt = m->getContactPoint(k);
          d.onA[k] = swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
          d.onB[k] = swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB;
          d.normalOnB[k] = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
          d.distance[k] = pt.getDistance();
        }
        auto velocity = [](const ColliderRec& c) {
          if (!c.body) return btVector3(0, 0, 0);
          return c.body->kinematic ? c.body->body->getLinearVelocity() : c.body->preStepVelocity;
        };
        d.velA = velocity(a);
        d.velB = velocity(b);
      }
      events_.push_back(ev);
    }
    pairs_[index].seen = stepSerial_;
  }
  // Pairs not seen in this step have separated.
  for (uint32_t i = 0; i < pairs_.size(); ++i) {
    PairRec& p = pairs_[i];
    if (!p.live || !p.inTable || p.seen == stepSerial_) continue;
    UnlinkPair(i);
    PairRec& q = pairs_[i];
    if (q.trigger && (q.enterQueued || q.deliveredA || q.deliveredB)) {
      Event ev;
      ev.type = Event::Exit;
      ev.sides = 3;
      ev.pair = i;
      ev.serial = q.serial;
      q.exitQueued = true;
      events_.push_back(ev);
    }
    MaybeFreePair(i);
  }
}

void WorldImpl::Drain() {
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event ev = events_[i];  // a copy: handlers may queue more
    if (ev.type == Event::Enter) DeliverEnter(ev.pair, ev);
    else DeliverExit(ev.pair, ev);
  }
  events_.clear();
  draining_ = false;
}

void WorldImpl::DeliverEnter(uint32_t index, const Event& ev) {
  if (!pairs_[index].live || pairs_[index].serial != ev.serial) return;
  pairs_[index].enterQueued = false;
  auto registered = [&](uint32_t id, uint32_t reg) {
    const ColliderRec& r = *colliders_[id];
    return r.collider && r.reg == reg;
  };
  for (int side = 0; side < 2; ++side) {
    PairRec& p = pairs_[index];
    if (p.cancelled || !registered(p.a, p.regA) || !registered(p.b, p.regB)) break;
    const bool selfIsA = side == 0;
    Collider& self = *colliders_[selfIsA ? p.a : p.b]->collider;
    Collider& other = *colliders_[selfIsA ? p.b : p.a]->collider;
    const ObjectHandle otherHandle = selfIsA ? p.handleB : p.handleA;
    (selfIsA ? p.deliveredA : p.deliveredB) = true;
    if (p.trigger) {
      Tell(self, otherHandle, [&](Behaviour& b) { b.OnTriggerEnter(other); });
      continue;
    }
    const ContactData& d = ev.contacts;
    Tell(self, otherHandle, [&](Behaviour& b) {
      // Built per call: an earlier handler may have changed the other side's body.
      Collision col;
      col.collider = &other;
      col.thisCollider = &self;
      col.rigidbody = other.attachedRigidbody();
      col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
      col.gameObject = &col.transform->gameObject();
      col.relativeVelocity = ToVec(selfIsA ? d.velB - d.velA : d.velA - d.velB);
      col.contactCount = d.count;
      for (int k = 0; k < d.count; ++k) {
        ContactPoint& cp = col.contacts[static_cast<size_t>(k)];
        cp.point = ToVec((d.onA[k] + d.onB[k]) * 0.5f);
        cp.normal = ToVec(selfIsA ? d.normalOnB[k] : -d.normalOnB[k]);
        cp.separation = d.distance[k];
        cp.thisCollider = &self;
        cp.otherCollider = &other;
      }
      b.OnCollisionEnter(col);
    });
  }
  MaybeFreePair(index);
}

void WorldImpl::DeliverExit(uint32_t index, const Event& ev) {
  if (!pairs_[index].live || pairs_[index].serial != ev.serial) return;
  pairs_[index].exitQueued = false;
  const PairRec p = pairs_[index];
  Collider* a = ResolveCollider(p.handleA);
  Collider* b = ResolveCollider(p.handleB);
  if (a && b && (ev.sides & 1) && p.deliveredA) Tell(*a, p.handleB, [&](Behaviour& x) { x.OnTriggerExit(*b); });
  a = ResolveCollider(p.handleA);
  b = ResolveCollider(p.handleB);
  if (a && b && (ev.sides & 2) && p.deliveredB) Tell(*b, p.handleA, [&](Behaviour& x) { x.OnTriggerExit(*a); });
  MaybeFreePair(index);
}

// --- queries ---------------------------------------------------------------------------------

namespace {

bool AcceptForQuery(const ColliderRec& c, uint32_t mask, bool triggers) {
  if (!c.collider) return false;
  if (c.collider->isTrigger() && !triggers) return false;
  return (mask >> c.collider->gameObject().layer()) & 1u;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  const WorldImpl* world;
  uint32_t mask;
  bool triggers;
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};

  RayCallback(const WorldImpl* w, uint32_t m, bool t) : world(w), mask(m), triggers(t) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = o ? static_cast<const ObjTag*>(o->getUserPointer()) : nullptr;
    if (!tag) return false;
    return tag->kind == ObjKind::Body || AcceptForQuery(*tag->collider, mask, triggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* tag = static_cast<const ObjTag*>(r.m_collisionObject->getUserPointer());
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = tag ? world->Resolve(*tag, child) : nullptr;
    // A hit at the very origin means the ray starts inside that volume: it does not count.
    if (!c || !AcceptForQuery(*c, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const WorldImpl* world;
  const btCollisionObject* query;
  uint32_t mask;
  bool triggers;
  uint32_t stamp;
  std::vector<Collider*>* out;
  int added = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = o ? static_cast<const ObjTag*>(o->getUserPointer()) : nullptr;
    if (!tag) return false;
    return tag->kind == ObjKind::Body || AcceptForQuery(*tag->collider, mask, triggers);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* o = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = firstIsQuery ? index1 : index0;
    auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
    ColliderRec* c = tag ? world->Resolve(*tag, child) : nullptr;
    if (!c || cp.getDistance() > 0 || !AcceptForQuery(*c, mask, triggers) || c->stamp == stamp) return 0;
    c->stamp = stamp;
    out->push_back(c->collider);
    ++added;
    return 0;
  }
};

}  // namespace

bool WorldImpl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                        bool hitTriggers, RaycastHit& out) {
  out = RaycastHit{};
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Warning("PHYSICS", "raycast with a non-finite origin, direction or distance hits nothing");
    return false;
  }
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
  Flush();
  const float distance = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  const Vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * distance);
  RayCallback cb(this, layerMask, hitTriggers);
  world_.rayTest(from, to, cb);
  if (!cb.best) return false;
  const float fraction = cb.m_closestHitFraction;
  out.collider = cb.best->collider;
  out.point = ToVec(from.lerp(to, fraction));
  out.normal = SafeNormalize(ToVec(cb.normal));
  out.distance = fraction * distance;
  return true;
}

int WorldImpl::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                             bool hitTriggers) {
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Warning("PHYSICS", "sphere overlap with a non-finite centre or a bad radius (", radius, ") finds nothing");
    return 0;
  }
  Flush();
  querySphere_.setUnscaledRadius(std::max(radius, kMinSize));
  queryObject_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.world = this;
  cb.query = &queryObject_;
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  cb.stamp = ++queryStamp_;
  cb.out = &out;
  world_.contactTest(&queryObject_, cb);
  return cb.added;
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
  // Existing pairs were admitted under the old matrix: ask the filter again for everything.
  for (auto& owned : bodies_)
    if (owned->rb && owned->inWorld) ReAdd(*owned->body);
  for (auto& owned : colliders_)
    if (owned->collider && owned->object && owned->object->getBroadphaseHandle()) ReAdd(*owned->object);
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------
// Public face

using physics_detail::WorldImpl;

namespace {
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
  if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return !impl_->LayersCollide(a, b);
}

float PhysicsWorld::fixedTimeStep() const { return impl_->fixedStep; }

void PhysicsWorld::SetFixedTimeStep(float seconds) {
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

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace Physics {
PhysicsWorld& World() { return Engine::Current().System<PhysicsWorld>(); }
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
             RaycastHit& out) {
  return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, out);
}
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& out) {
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
