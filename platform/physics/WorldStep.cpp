// A physics frame: pick up what code changed in the scene, run the fixed steps, write the bodies
// back to their transforms and deliver the reports.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/World_internal.h"

namespace bl::physics_detail {

namespace {

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameQuat(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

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

// Picks up what code changed since the last step: moved transforms, scales, layers, parents. A
// transform whose change stamp is the one seen last time has not moved, scaled or changed parent
// (its own or an ancestor's), so only its layer needs a look. The stamps are polled in dense
// lists (one per body, one per collider no body watches); what changed is then looked at in slot
// order, colliders first, as a walk over every record would.
void WorldImpl::SyncFromScene() {
  // A re-parented ancestor can move a collider under another body without touching its own
  // parent link; look the body up again only when some parent changed anywhere.
  const bool hierarchyChanged = engine.HierarchyVersion() != seenHierarchyVersion_;
  seenHierarchyVersion_ = engine.HierarchyVersion();
  // Layers need a look only in a frame after some object changed its layer: then every record.
  const bool layersChanged = GameObject::LayerVersion() != seenLayerVersion_;
  seenLayerVersion_ = GameObject::LayerVersion();
  if (layersChanged) {
    for (auto& owned : colliders_) SyncCollider(*owned, hierarchyChanged, true);
    for (uint32_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i]->rb) SyncBody(i, true);
    return;  // the lists' stamps lag: the next frame looks once more
  }
  changedColliders_.clear();
  changedBodies_.clear();
  for (const Watched& w : watched_)
    if (w.transform->changeStamp() != w.stamp) changedColliders_.push_back(w.slot);
  for (uint32_t i = 0; i < hot_.size(); ++i) {
    const BodyHot& h = hot_[i];
    if (!h.body) continue;
    const uint64_t stamp = h.transform->changeStamp();
    if (stamp == h.poseStamp && stamp == h.collidersStamp) continue;
    changedBodies_.push_back(i);
    if (stamp == h.collidersStamp) continue;
    const BodyRec& b = *bodies_[i];
    for (const ColliderRec* c : b.solids)
      if (c->onBodyObject) changedColliders_.push_back(c->id);
    for (const ColliderRec* c : b.triggers)
      if (c->onBodyObject) changedColliders_.push_back(c->id);
  }
  std::sort(changedColliders_.begin(), changedColliders_.end());
  for (uint32_t id : changedColliders_) {
    ColliderRec& c = *colliders_[id];
    SyncCollider(c, hierarchyChanged, false);
    if (c.watch != kNone) watched_[c.watch].stamp = c.poseStamp;
  }
  for (uint32_t i : changedBodies_) {
    SyncBody(i, false);
    BodyHot& h = hot_[i];
    if (h.body) h.collidersStamp = h.transform->changeStamp();
  }
}

void WorldImpl::SyncCollider(ColliderRec& c, bool hierarchyChanged, bool layersChanged) {
  if (!c.collider || c.role == Role::Pending) return;
  Collider& col = *c.collider;
  Transform& t = *c.transform;
  const uint64_t stamp = t.changeStamp();
  const bool changed = stamp != c.poseStamp;
  if (changed && (t.parent() != c.parent || (hierarchyChanged && FindBody(col) != c.body))) {
    Detach(c);  // its body may have changed
    QueuePending(c);
    return;
  }
  if (layersChanged && c.role != Role::Solid) {
    const int layer = c.owner->layer();
    if (layer != c.tag.layer) {
      c.tag.layer = layer;
      Refilter(*c.object, layer);
    }
  }
  if (!changed) return;
  if (!SameVec(t.lossyScale(), c.scale)) ColliderShapeChanged(col);
  if (!c.body) {
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) {
      if (!(col.warned_ & 0x100u)) {
        col.warned_ |= 0x100u;
        Log::Warning("PHYSICS", "'", col.gameObject().name(), "' has a non-finite position or rotation; its ",
                     col.TypeName(), " stays where it was");
      }
      return;
    }
    c.poseStamp = stamp;
    if (SameVec(p, c.lastPos) && SameQuat(q, c.lastRot)) return;
    c.lastPos = p;
    c.lastRot = q;
    c.object->setWorldTransform(ToBt(p, q) * c.local);
    if (c.role == Role::Static) WakePartners(c);
    return;
  }
  c.poseStamp = stamp;
  if (c.onBodyObject) return;
  const glm::mat4 chain = Chain(t, &c.body->rb->transform());
  if (chain == c.chain) return;
  c.chain = chain;
  c.local = LocalPose(c, &c.body->rb->transform());
  if (c.role == Role::Solid) {
    RemoveBodyFromWorld(*c.body);
    QueueBody(*c.body);
  } else {
    UpdateGhostOffsets(*c.body);
  }
}

void WorldImpl::SyncBody(uint32_t slot, bool layersChanged) {
  BodyRec& b = *bodies_[slot];
  if (layersChanged && b.owner->layer() != b.tag.layer) {
    b.tag.layer = b.owner->layer();
    if (b.inWorld) Refilter(*b.body, b.tag.layer);
  }
  BodyHot& h = hot_[slot];
  Transform& t = *b.transform;
  const uint64_t stamp = t.changeStamp();
  if (stamp == h.poseStamp) return;
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  if (!IsFinite(p) || !IsFinite(q)) {
    b.rb->WarnOnce(0x100u, "has a non-finite position or rotation; the body stays where it was");
    return;
  }
  h.poseStamp = stamp;
  if (SameVec(p, h.lastPos) && SameQuat(q, h.lastRot)) return;
  // Moved by code: the body jumps there (a kinematic body gets the matching velocity).
  const btTransform pose = ToBt(p, q) * b.com;
  b.body->setWorldTransform(pose);
  if (!b.kinematic) {
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
  }
  h.lastPos = p;
  h.lastRot = q;
  h.lastWritten = pose;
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

// Before Bullet's step: the velocities the contact reports will carry, the bodies outside Bullet's
// world flown, and the triggers moved to their bodies.
void WorldImpl::Step() {
  ++stepSerial_;
  ++stepCount;
  const float dt = fixedStep;
  for (uint32_t i = 0; i < hot_.size(); ++i) {
    BodyHot& h = hot_[i];
    if (!h.body) continue;
    if (!h.kinematic) {
      if (h.inWorld) h.preStepVelocity = h.body->getLinearVelocity();
      else if (h.straight) h.body->getWorldTransform().getOrigin() += h.body->getLinearVelocity() * dt;
      else {
        IntegrateFree(*h.body, i, dt);
        h.straight = FliesStraight(*h.body);  // forces spent, a turn damped away
      }
    }
    const btTransform& w = h.body->getWorldTransform();
    if (h.follower) {
      h.follower->setWorldTransform(w);
    } else if (h.followMany) {
      for (ColliderRec* t : bodies_[i]->triggers) t->object->setWorldTransform(t->ghostIsBody ? w : w * t->ghostFromBody);
    }
  }
  world_.stepSimulation(dt, 0, dt);
  ScanContacts();
}

// A body without solid volumes (a bullet, a shard with only a trigger) is integrated here, outside
// Bullet's world: the same sums Bullet does, minus the work a shape-less body does not need.
void WorldImpl::IntegrateFree(btRigidBody& body, uint32_t slot, float dt) {
  btTransform& pose = body.getWorldTransform();
  body.applyGravity();
  body.integrateVelocities(dt);
  if (body.getLinearDamping() > 0) {
    BodyRec& b = *bodies_[slot];
    if (b.dampingStep != dt) {
      b.linearDampingPerStep = std::pow(1.f - body.getLinearDamping(), dt);
      b.dampingStep = dt;
    }
    body.setLinearVelocity(body.getLinearVelocity() * b.linearDampingPerStep);
  }
  body.clearForces();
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

void WorldImpl::WriteBack() {
  for (uint32_t i = 0; i < hot_.size(); ++i) {
    BodyHot& h = hot_[i];
    if (!h.body || h.kinematic) continue;
    const btTransform& w = h.body->getWorldTransform();
    if (w == h.lastWritten) continue;
    // Most bodies only moved (bullets, upright walkers): skip the rotation when it is unchanged.
    const bool turned = !(w.getBasis() == h.lastWritten.getBasis());
    const btTransform o = h.comIsIdentity ? w : w * h.comInv;
    const Vec3 p = ToVec(o.getOrigin());
    Transform& t = *h.transform;
    if (turned) {
      const Quat q = ToQuat(o.getRotation());
      if (!IsFinite(p) || !IsFinite(q)) continue;
      t.SetPosition(p);
      t.SetRotation(q);
      h.lastRot = t.rotation();
    } else {
      if (!IsFinite(p)) continue;
      t.SetPosition(p);
    }
    h.lastPos = t.parent() ? t.position() : p;  // a root keeps the value as given
    h.lastWritten = w;
    // What moved with the body was moved by the step, not by code: the next sync skips it. No
    // code runs between the sync and here, so nothing else can have changed these transforms.
    h.poseStamp = h.collidersStamp = t.changeStamp();
    if (!h.childColliders) continue;
    const BodyRec& b = *bodies_[i];
    auto restamp = [&](ColliderRec* c) {
      if (c->onBodyObject) return;
      c->poseStamp = c->transform->changeStamp();
      if (c->watch != kNone) watched_[c->watch].stamp = c->poseStamp;
    };
    for (ColliderRec* c : b.solids) restamp(c);
    for (ColliderRec* c : b.triggers) restamp(c);
  }
}

}  // namespace bl::physics_detail
