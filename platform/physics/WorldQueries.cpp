// Queries: rays and sphere overlaps, answered by Bullet and filtered by layer mask and trigger flag.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/World_internal.h"

namespace bl::physics_detail {

namespace {

// A record whose collider is null matches nothing. The layer is a bit number in the mask: layer 3
// with mask 8 gives 8 >> 3 = 1 and passes, while layer 2 gives 2, whose lowest bit is 0.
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

  // A body can hold colliders on different layers, so it passes here whole and addSingleResult
  // judges the collider that was hit. Static and trigger objects carry one collider and can be
  // refused before any shape test.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = o ? static_cast<const ObjTag*>(o->getUserPointer()) : nullptr;
    if (!tag) return false;
    return tag->kind == ObjKind::Body || AcceptForQuery(*tag->collider, mask, triggers);
  }

  // Returning the old fraction for a refused hit leaves the ray at its length, so a collider
  // behind it can still be found. An accepted hit shortens the ray, so best ends up as the
  // nearest.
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
  // Number of this query. A record already marked with it has been reported, which keeps a
  // collider touched at several points from being added twice.
  uint32_t stamp;
  std::vector<Collider*>* out;
  int added = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = o ? static_cast<const ObjTag*>(o->getUserPointer()) : nullptr;
    if (!tag) return false;
    return tag->kind == ObjKind::Body || AcceptForQuery(*tag->collider, mask, triggers);
  }

  // Bullet may pass the query sphere on either side, so the other side supplies both the object
  // and the child index. Contacts with a positive distance are near misses, not overlaps.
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
  // Only NaN is refused for the distance: infinity is allowed and is cut to kMaxRayDistance below.
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Warning("PHYSICS", "raycast with a non-finite origin, direction or distance hits nothing");
    return false;
  }
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
  // Attaches waiting colliders and rebuilds changed bodies first, so that the ray sees them. Moved
  // transforms are picked up by SyncFromScene, not here.
  Flush();
  const float distance = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  const Vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * distance);
  RayCallback cb(this, layerMask, hitTriggers);
  world_.rayTest(from, to, cb);
  if (!cb.best) return false;
  // The fraction runs along the shortened, normalised ray. With direction (0, 0, 5) and distance
  // 40 the ray ends 40 units away, so a fraction of 0.25 means a distance of 10.
  const float fraction = cb.m_closestHitFraction;
  out.collider = cb.best->collider;
  out.point = ToVec(from.lerp(to, fraction));
  out.normal = SafeNormalize(ToVec(cb.normal));
  out.distance = fraction * distance;
  return true;
}

// Appends to out without clearing it and returns only the number added by this call. A radius of
// zero is valid and is raised to kMinSize.
int WorldImpl::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                             bool hitTriggers) {
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Warning("PHYSICS", "sphere overlap with a non-finite centre or a bad radius (", radius, ") finds nothing");
    return 0;
  }
  Flush();
  querySphere_.setUnscaledRadius(std::max(radius, Collider::kMinSize));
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

}  // namespace bl::physics_detail
