// Registration: colliders and bodies entering and leaving the world, the Bullet shapes and bodies
// built for them, and the records that tie each Bullet object back to its components.
#include <algorithm>
#include <cmath>

#include "platform/physics/World_internal.h"

namespace bl::physics_detail {

namespace {

// Removes the first match and keeps the order of the rest.
template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

// Mirrored objects get positive sizes. One non-finite component replaces the whole scale: (-2,
// infinity, 1) becomes (1, 1, 1).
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
  // The floor keeps each weight above zero, so RebuildBody can divide by the sum even when a box
  // has no thickness.
  return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

}  // namespace

// Comparing addresses as well as the slot number means a slot that now serves another collider is
// not mistaken for this one's.
ColliderRec* WorldImpl::Rec(const Collider& c) const {
  if (c.slot_ == kNone || c.slot_ >= colliders_.size()) return nullptr;
  ColliderRec* r = colliders_[c.slot_].get();
  return r->collider == &c ? r : nullptr;
}

// Walks from the collider's own object towards the root and takes the nearest registered body. A
// Rigidbody without a record is passed over, and the search goes on above it.
BodyRec* WorldImpl::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

// RebuildBody adds compound children in the order of solids, so a child index is also an index
// into that list. A body with a single shape has no compound and answers with its one solid
// whatever the index.
ColliderRec* WorldImpl::Resolve(const ObjTag& tag, int childIndex) const {
  if (tag.kind != ObjKind::Body) return tag.collider;
  const BodyRec* b = tag.body;
  if (!b || b->solids.empty()) return nullptr;
  if (b->compound && childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
    return b->solids[static_cast<size_t>(childIndex)];
  return b->solids[0];
}

// The list holds ids, and Flush checks the flag again when it reaches one. An id left behind by a
// removed collider is therefore skipped, and a duplicate does no work.
void WorldImpl::QueuePending(ColliderRec& c) {
  if (c.queued) return;
  c.queued = true;
  pending_.push_back(c.id);
}

// Several changes to one body before a Flush cost a single rebuild.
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
    // Each parent multiplies from the left. For a collider C under B under the body object the
    // result is local(B) * local(C). The body object is left out, so its own movement does not
    // change the chain.
    m = local * m;
  }
  return m;
}

// The pose carries no scale; that goes into the centre offset and the shape's size. With no
// rotation, a centre of (1, 0, 0) at scale 2 gives an offset of 2. If the collider's object stands
// 3 along x from the body, the local origin is x = 5.
btTransform WorldImpl::LocalPose(const ColliderRec& c, const Transform* bodyObject) const {
  const Transform& t = c.collider->transform();
  const Vec3 offset = c.collider->center() * t.lossyScale();
  if (!bodyObject || bodyObject == &t) return btTransform(btQuaternion::getIdentity(), ToBt(offset));
  const Quat inv = glm::inverse(bodyObject->rotation());
  const Vec3 worldCenter = t.position() + t.rotation() * offset;
  return ToBt(inv * (worldCenter - bodyObject->position()), inv * t.rotation());
}

void WorldImpl::AddObject(btCollisionObject& o, int layer) {
  SetFilterIndices(o, *static_cast<const ObjTag*>(o.getUserPointer()));
  world_.addCollisionObject(&o, Group(layer), Mask(layer));
}

void WorldImpl::AddBodyToWorld(BodyRec& b) {
  SetFilterIndices(*b.body, b.tag);
  world_.addRigidBody(b.body.get(), Group(b.tag.layer), Mask(b.tag.layer));
  b.inWorld = true;
  RefreshHot(b);
}

void WorldImpl::RemoveObject(btCollisionObject& o) {
  // An object without a broadphase handle is not in the world, so removing it again does nothing.
  if (o.getBroadphaseHandle()) world_.removeCollisionObject(&o);
}

// Re-adding makes Bullet take the object anew (a body turned kinematic or back).
void WorldImpl::ReAdd(btCollisionObject& o, int layer) {
  if (!o.getBroadphaseHandle()) return;
  if (btRigidBody* body = btRigidBody::upcast(&o)) {
    world_.removeRigidBody(body);
    SetFilterIndices(*body, *static_cast<const ObjTag*>(body->getUserPointer()));
    world_.addRigidBody(body, Group(layer), Mask(layer));
  } else {
    const int state = o.getActivationState();
    world_.removeCollisionObject(&o);
    AddObject(o, layer);
    o.forceActivationState(state);
  }
}

// A layer or the matrix changed: the object keeps its place in the world (and the solver's order);
// its filter bits change, its pairs are dropped and the broadphase looks for its pairs again now.
void WorldImpl::Refilter(btCollisionObject& o, int layer) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  proxy->m_collisionFilterGroup = Group(layer);
  proxy->m_collisionFilterMask = Mask(layer);
  world_.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher_);
  broadphase_.setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher_);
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
  r.owner = &c.gameObject();
  r.handle = c.Handle();
  r.transform = &c.transform();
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
  // Detach comes before the shape is released: it takes the object, or the whole body for a solid,
  // out of the Bullet world while the shape still exists.
  Detach(*r);
  r->collider = nullptr;
  r->queued = false;
  r->shapeQueued = false;
  r->shape.reset();
  r->object.reset();
  c.slot_ = kNone;
  freeColliders_.push_back(r->id);
  // Runs last, when Rec already returns null for this collider and its slot is free for reuse.
  if (!quiet) Drain();
}

// Only marks the record. Flush rebuilds the shape, and passes over a pending collider because
// Attach builds its shape anyway.
void WorldImpl::ColliderShapeChanged(Collider& c) {
  ColliderRec* r = Rec(c);
  if (!r || r->shapeQueued) return;
  r->shapeQueued = true;
  dirtyShapes_.push_back(r->id);
}

// The record and slot stay. Detach sets the role to Pending, and the next Flush attaches the
// collider again according to its current trigger flag.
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
  auto clampSize = [](float v) { return std::isfinite(v) && v > Collider::kMinSize ? v : Collider::kMinSize; };
  switch (col.shape()) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(col);
      const Vec3 he(clampSize(box.size().x * s.x) * 0.5f, clampSize(box.size().y * s.y) * 0.5f,
                    clampSize(box.size().z * s.z) * 0.5f);
      c.shape.reset();
      auto* shape = new (shapeRoom_.At(c.id)) btBoxShape(ToBt(he));
      // Bullet keeps the margin inside the box; small boxes need a smaller one.
      shape->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
      c.shape.reset(shape);
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(col);
      const float r = clampSize(sphere.radius() * std::max({s.x, s.y, s.z}));
      if (c.shape && c.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        static_cast<btSphereShape*>(c.shape.get())->setUnscaledRadius(r);
      else {
        c.shape.reset();
        c.shape.reset(new (shapeRoom_.At(c.id)) btSphereShape(r));
      }
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(col);
      const float r = clampSize(capsule.radius() * std::max(s.x, s.z));
      const float h = clampSize(capsule.height() * s.y);
      c.shape.reset();
      c.shape.reset(new (shapeRoom_.At(c.id)) btCapsuleShape(r, std::max(0.f, h - 2.f * r)));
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
  c.tag.slot = c.id;
  c.tag.layer = col.gameObject().layer();
  c.body = b;
  c.onBodyObject = !b || &b->rb->gameObject() == &col.gameObject();
  c.local = LocalPose(c, b ? &b->rb->transform() : nullptr);
  if (!c.onBodyObject) c.chain = Chain(t, &b->rb->transform());
  c.lastPos = t.position();
  c.lastRot = t.rotation();
  c.poseStamp = t.changeStamp();

  if (!c.onBodyObject || !b) Watch(c);
  if (!col.isTrigger() && b) {
    c.role = Role::Solid;
    b->solids.push_back(&c);
    RemoveBodyFromWorld(*b);
    QueueBody(*b);
    return;
  }
  if (!c.object) c.object.reset(new (objectRoom_.At(c.id)) btCollisionObject());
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
      UpdateGhostOffsets(*b);
      o.setWorldTransform(b->body->getWorldTransform() * c.ghostFromBody);
    } else {
      o.setWorldTransform(ObjectPose(t) * c.local);
    }
    AddObject(o, c.tag.layer);
    // Triggers stay awake so they keep testing bodies that sleep inside them.
    o.forceActivationState(ACTIVE_TAG);
  } else {
    c.role = Role::Static;
    c.tag.kind = ObjKind::Static;
    c.tag.body = nullptr;
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o.setWorldTransform(ObjectPose(t) * c.local);
    AddObject(o, c.tag.layer);
    o.forceActivationState(ISLAND_SLEEPING);
  }
  world_.updateSingleAabb(&o);
}

void WorldImpl::Detach(ColliderRec& c) {
  Unwatch(c);
  switch (c.role) {
    case Role::Solid:
      EraseValue(c.body->solids, &c);
      c.body->tag.slot = kNone;
      RemoveBodyFromWorld(*c.body);
      QueueBody(*c.body);
      RefreshHot(*c.body);
      break;
    case Role::Trigger:
      if (c.body) {
        EraseValue(c.body->triggers, &c);
        RefreshHot(*c.body);
      }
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
  b.owner = &rb.gameObject();
  b.transform = &rb.transform();
  b.id = id;
  b.body.reset();
  b.body.reset(new (bodyRoom_.At(id)) btRigidBody(btRigidBody::btRigidBodyConstructionInfo(rb.mass_, nullptr, nullptr)));
  b.compound.reset();
  b.solids.clear();
  b.triggers.clear();
  b.com = btTransform::getIdentity();
  b.tag = ObjTag{ObjKind::Body, rb.gameObject().layer(), &b, nullptr};
  b.body->setUserPointer(&b.tag);
  b.inWorld = false;
  b.queued = false;
  b.kinematic = rb.kinematic_;
  if (hot_.size() < bodies_.size()) hot_.resize(bodies_.size());
  BodyHot& h = hot_[id];
  h = BodyHot{};
  h.body = b.body.get();
  h.transform = b.transform;
  rb.rec_ = &b;
  rb.bulletBody_ = b.body.get();
  ApplyMassProps(b);
  b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
  const btTransform pose = ObjectPose(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  h.lastPos = rb.transform().position();
  h.lastRot = rb.transform().rotation();
  h.poseStamp = rb.transform().changeStamp();
  h.lastWritten = pose;
  RefreshHot(b);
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
  hot_[b->id] = BodyHot{};
  b->body.reset();
  rb.rec_ = nullptr;
  rb.bulletBody_ = nullptr;
  freeBodies_.push_back(b->id);
}

void WorldImpl::RemoveBodyFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  world_.removeRigidBody(b.body.get());
  b.inWorld = false;
  RefreshHot(b);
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
  SetFilterIndices(body, b.tag);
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
  RefreshHot(b);
}

void WorldImpl::BodySettingsChanged(BodyRec& b) {
  const bool kinematicChanged = b.kinematic != b.rb->kinematic_;
  ApplyMassProps(b);
  if (kinematicChanged && b.inWorld) ReAdd(*b.body, b.tag.layer);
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
  b.tag.slot = kNone;
  if (b.solids.size() == 1) {
    // One volume: the body turns about its centre.
    b.tag.slot = b.solids[0]->id;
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
  BodyHot& h = Hot(b);
  h.comInv = b.com.inverse();
  h.comIsIdentity = b.com == btTransform::getIdentity();
  UpdateGhostOffsets(b);
  b.body->setCollisionShape(shape);
  b.compound = std::move(compound);
  ApplyMassProps(b);
  const btTransform pose = ObjectPose(t) * b.com;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  h.lastPos = t.position();
  h.lastRot = t.rotation();
  h.poseStamp = t.changeStamp();
  h.lastWritten = pose;
  b.tag.layer = b.rb->gameObject().layer();
  if (shape) {
    AddBodyToWorld(b);
    if (b.kinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
    else b.body->activate(true);
  }
  for (ColliderRec* tr : b.triggers) tr->object->setWorldTransform(pose * tr->ghostFromBody);
}

void WorldImpl::UpdateGhostOffsets(BodyRec& b) {
  const btTransform& comInv = Hot(b).comInv;
  for (ColliderRec* t : b.triggers) {
    t->ghostFromBody = comInv * t->local;
    t->ghostIsBody = t->ghostFromBody == btTransform::getIdentity();
  }
  RefreshHot(b);
}

// The hot entry's copies of the record's state, after any change to them.
void WorldImpl::RefreshHot(BodyRec& b) {
  if (!b.rb) return;
  BodyHot& h = Hot(b);
  h.kinematic = b.kinematic;
  h.inWorld = b.inWorld;
  h.straight = FliesStraight(*b.body);
  const bool one = b.triggers.size() == 1 && b.triggers[0]->ghostIsBody;
  h.follower = one ? b.triggers[0]->object.get() : nullptr;
  h.followMany = !one && !b.triggers.empty();
  h.childColliders = false;
  for (const ColliderRec* c : b.solids) h.childColliders |= !c->onBodyObject;
  for (const ColliderRec* c : b.triggers) h.childColliders |= !c->onBodyObject;
}

void WorldImpl::Watch(ColliderRec& c) {
  if (c.watch != kNone) return;
  c.watch = static_cast<uint32_t>(watched_.size());
  watched_.push_back(Watched{c.transform, c.poseStamp, c.id});
}

void WorldImpl::Unwatch(ColliderRec& c) {
  if (c.watch == kNone) return;
  const uint32_t at = c.watch;
  watched_[at] = watched_.back();
  colliders_[watched_[at].slot]->watch = at;
  watched_.pop_back();
  c.watch = kNone;
}

}  // namespace bl::physics_detail
