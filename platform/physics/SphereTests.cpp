// Spheres against capsules and boxes by direct tests: the closest point on a capsule's segment or
// inside a box. Every bullet and range volume meeting a monster, a wall or a prop is such a pair,
// and Bullet would otherwise run its general convex test (GJK) on each of them every step.
#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include "platform/physics/World_internal.h"

namespace bl::physics_detail {

namespace {

// Where a sphere meets the other shape: the nearest point of that shape's core (a capsule's
// segment, a box's inside) to the sphere's centre, the outward normal there and the separation
// (negative: overlap).
struct Touch {
  btVector3 onOther;  // on the other shape's surface
  btVector3 normal;   // from the other shape toward the sphere
  btScalar separation;
};

Touch SphereAgainstCapsule(const btVector3& centre, btScalar radius, const btCapsuleShape& capsule,
                           const btTransform& pose) {
  const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
  const btVector3 from = pose.getOrigin() - axis;
  const btVector3 segment = axis * 2;
  const btScalar length2 = segment.length2();
  const btScalar t = length2 > SIMD_EPSILON ? std::clamp((centre - from).dot(segment) / length2, btScalar(0), btScalar(1)) : 0;
  const btVector3 nearest = from + segment * t;
  const btVector3 diff = centre - nearest;
  const btScalar len = diff.length();
  const btVector3 normal = len > SIMD_EPSILON ? diff / len : btVector3(1, 0, 0);
  return {nearest + normal * capsule.getRadius(), normal, len - capsule.getRadius() - radius};
}

Touch SphereAgainstBox(const btVector3& centre, btScalar radius, const btBoxShape& box, const btTransform& pose) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  const btVector3 local = pose.invXform(centre);
  btVector3 clamped = local;
  clamped.setMax(-h);
  clamped.setMin(h);
  const btVector3 diff = local - clamped;
  const btScalar len2 = diff.length2();
  if (len2 > SIMD_EPSILON * SIMD_EPSILON) {  // outside: the nearest point of the surface
    const btScalar len = std::sqrt(len2);
    return {pose * clamped, pose.getBasis() * (diff / len), len - radius};
  }
  // Inside: out through the nearest face.
  int axis = 0;
  btScalar depth = h[0] - std::fabs(local[0]);
  for (int i = 1; i < 3; ++i) {
    const btScalar d = h[i] - std::fabs(local[i]);
    if (d < depth) {
      depth = d;
      axis = i;
    }
  }
  btVector3 n(0, 0, 0);
  n[axis] = local[axis] < 0 ? -1 : 1;
  btVector3 onFace = local;
  onFace[axis] = n[axis] * h[axis];
  return {pose * onFace, pose.getBasis() * n, -depth - radius};
}

class SphereAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  SphereAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                  const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
      : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(manifold) {
    if (!manifold_ && m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) {
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
      ownManifold_ = true;
    }
  }
  ~SphereAlgorithm() override {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) return;
    out->setPersistentManifold(manifold_);
    const bool sphereFirst = w0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* sw = sphereFirst ? w0 : w1;
    const btCollisionObjectWrapper* ow = sphereFirst ? w1 : w0;
    const btScalar radius = static_cast<const btSphereShape*>(sw->getCollisionShape())->getRadius();
    const btVector3& centre = sw->getWorldTransform().getOrigin();
    const btCollisionShape* other = ow->getCollisionShape();
    const Touch touch =
        other->getShapeType() == CAPSULE_SHAPE_PROXYTYPE
            ? SphereAgainstCapsule(centre, radius, *static_cast<const btCapsuleShape*>(other), ow->getWorldTransform())
            : SphereAgainstBox(centre, radius, *static_cast<const btBoxShape*>(other), ow->getWorldTransform());
    if (touch.separation > out->m_closestPointDistanceThreshold) {
      out->refreshContactPoints();
      return;
    }
    // As Bullet reports a pair: the normal points from the second object toward the first, and
    // the point lies on the second one's surface.
    if (sphereFirst) out->addContactPoint(touch.normal, touch.onOther, touch.separation);
    else out->addContactPoint(-touch.normal, centre - touch.normal * radius, touch.separation);
    out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
};

// Bullet's algorithm pool hands out blocks the size of its largest built-in algorithm, with no
// check in a release build: ours must fit.
static_assert(sizeof(SphereAlgorithm) <= sizeof(btSphereSphereCollisionAlgorithm));

}  // namespace

btCollisionAlgorithm* SphereTestsCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* w0,
                                                                     const btCollisionObjectWrapper* w1) {
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereAlgorithm));
  return new (memory) SphereAlgorithm(ci.m_manifold, ci, w0, w1);
}

void UseSphereTests(btCollisionDispatcher& dispatcher, SphereTestsCreateFunc& create) {
  for (int other : {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, other, &create);
    dispatcher.registerCollisionCreateFunc(other, SPHERE_SHAPE_PROXYTYPE, &create);
  }
}

}  // namespace bl::physics_detail
