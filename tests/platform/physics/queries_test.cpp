// Raycasts and sphere overlaps: layers, triggers, distances, and where the hit lands.
#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

// Gives the query tests one obstacle whose size is known, so the distances they expect can be
// worked out by hand from it.
class QueryTest : public PhysicsTest {
 protected:
  // A wall across the z axis spanning z -0.5..0.5.
  GameObject& Wall(int layer, bool trigger = false) {
    GameObject& w = Object("wall");
    w.SetLayer(layer);
    // Sizes are full lengths: the wall reaches 10 to either side, 2 up and down, and 0.5 towards a
    // ray coming from +z. The heights and distances in the tests below depend on these numbers.
    Box(w, Vec3(20, 4, 1), trigger);
    return w;
  }
};

TEST_F(QueryTest, RayTowardTheGunnerStopsAtTheWallFace) {
  struct Case {
    int layer;
    uint32_t mask;
    bool hits;
  };
  // Masks hold one bit per layer: 256 is 1 << 8, so it admits layer 8 and leaves out layer 7.
  // Layer 31 takes the top bit, which is why the shift is done on an unsigned 1.
  const Case cases[] = {
      {8, 256u, true},
      {7, 256u, false},
      {7, Physics::kAllLayers, true},
      {31, 1u << 31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mask " << c.mask);
    GameObject& wall = Wall(c.layer);
    RaycastHit hit;
    // The direction is not normalised: the monster at z = 10 aims at the gunner at z = -10.
    const bool found = Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -20), 10000.f, c.mask, hit);
    EXPECT_EQ(found, c.hits);
    if (found) {
      EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());
      EXPECT_EQ(hit.transform(), &wall.transform());
      EXPECT_EQ(hit.rigidbody(), nullptr);
      EXPECT_NEAR(hit.point.z, 0.5f, 2e-3f);
      EXPECT_NEAR(hit.point.x, 0.f, 1e-4f);
      // Distance is in world units, not in lengths of the direction vector: from z = 10 to the
      // face at 0.5 is 9.5, although the direction is 20 long.
      EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
      EXPECT_NEAR(hit.normal.z, 1.f, 1e-3f);
    } else {
      EXPECT_EQ(hit.collider, nullptr);
    }
    // Removed at once, so that the next case's ray can meet only its own wall.
    engine->DestroyImmediate(wall);
  }
}

TEST_F(QueryTest, RayMissesWhatItCannotReach) {
  Wall(8);
  struct Case {
    const char* what;
    Vec3 origin, direction;
    float distance;
  };
  // The mask admits every layer, so each miss comes from the ray itself. The near face is 9.5
  // away, so a reach of 9 falls short; a ray at height 5 clears the wall's top at 2; and a ray
  // that starts inside a box does not report that box.
  const Case cases[] = {
      {"zero direction", {0, 0, 10}, {0, 0, 0}, 100.f},
      {"too short", {0, 0, 10}, {0, 0, -1}, 9.f},
      {"pointing away", {0, 0, 10}, {0, 0, 1}, 100.f},
      {"passing above", {0, 5, 10}, {0, 0, -1}, 100.f},
      {"starting inside", {0, 0, 0}, {0, 0, -1}, 100.f},
      {"zero distance", {0, 0, 10}, {0, 0, -1}, 0.f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.distance, Physics::kAllLayers, hit)) << c.what;
  }
}

TEST_F(QueryTest, TriggersAreHitUnlessAskedNot) {
  GameObject& range = Object("range", Vec3(0, 0, 5));
  Sphere(range, 1.f, true);
  GameObject& wall = Wall(8);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, range.GetComponent<Collider>());
  // The sphere's near side is at z = 5 + 1 = 6, which is 4 from the origin.
  EXPECT_NEAR(hit.distance, 4.f, 2e-3f);
  // The extra false leaves triggers out, so the same ray goes on through the sphere to the wall
  // behind it.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, Physics::kAllLayers, false, hit));
  EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
}

TEST_F(QueryTest, RaySeesEachColliderOfABodyWithItsOwnLayer) {
  GameObject& monster = Object("monster", Vec3(0, 0, 0));
  monster.SetLayer(9);
  Body(monster);
  GameObject& shield = Object("shield", Vec3(0, 0, 2), &monster.transform());
  shield.SetLayer(8);
  Box(shield, Vec3(2, 2, 0.5f));
  GameObject& core = Object("core", Vec3(0, 0, 0), &monster.transform());
  Sphere(core, 0.5f);
  RaycastHit hit;
  // The shield stands in front of the core, but its layer 8 is not in this mask. If a child
  // collider took the layer of its body, the shield would count as 9 and stop the ray here.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, 1u << 9 | 1u << 0, hit));
  EXPECT_EQ(hit.collider, core.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody(), monster.GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, 1u << 8, hit));
  EXPECT_EQ(hit.collider, shield.GetComponent<Collider>());
  // The shield's centre is at z = 2 and half its depth is 0.25.
  EXPECT_NEAR(hit.point.z, 2.25f, 2e-3f);
}

TEST_F(QueryTest, CollidersAreSeenAtOnceAndFollowTheirTransforms) {
  GameObject& wall = Wall(8);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, 256u, hit));  // same frame
  wall.transform().SetPosition(Vec3(0, 0, 3));
  // The move is made through the transform, and the step carries it to the physics side before the
  // next ray. The near face is then at 3 + 0.5.
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, 256u, hit));
  EXPECT_NEAR(hit.point.z, 3.5f, 2e-3f);
  // Switching the collider off needs no step: the next ray already misses.
  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 100.f, 256u, hit));
}

TEST_F(QueryTest, OverlapSphereListsEachTouchingColliderOnce) {
  GameObject& a = Object("a", Vec3(1, 0, 0));
  Sphere(a, 0.5f);
  Box(a, Vec3(0.5f));
  GameObject& b = Object("b", Vec3(0, 0, 1.2f));
  b.SetLayer(9);
  Sphere(b, 0.5f, true);
  Body(b);
  GameObject& far = Object("far", Vec3(5, 0, 0));
  Sphere(far, 0.5f);

  std::vector<Collider*> found;
  // Object a counts twice, once for each of its colliders, and b once: its nearest point is at 1.2
  // - 0.5 = 0.7, inside the radius of 1. The nearest point of far is at 4.5.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 1.f, Physics::kAllLayers, found), 3);
  EXPECT_EQ(found.size(), 3u);
  found.clear();
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 1.f, Physics::kAllLayers, found, false), 2);
  found.clear();
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 1.f, 1u << 9, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], b.GetComponent<Collider>());
}

TEST_F(QueryTest, BoundsFollowSizeCentreScaleAndRotation) {
  GameObject& o = Object("o", Vec3(1, 2, 3));
  BoxCollider& box = Box(o, Vec3(2, 4, 6));
  box.SetCenter(Vec3(0, 1, 0));
  o.transform().SetLocalScale(Vec3(1, 2, 1));
  // No step is run in this test, so bounds must come from the current transform. The centre offset
  // is scaled too: y is 2 + 1 * 2 = 4, and the half height is 4 * 2 / 2 = 4.
  Bounds b = box.bounds();
  EXPECT_NEAR(b.center.y, 4.f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 4.f, 1e-5f);
  o.transform().SetEulerAngles(Vec3(0, 90, 0));  // x and z swap
  b = box.bounds();
  EXPECT_NEAR(b.extents.x, 3.f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1.f, 1e-4f);

  // The height of 3 includes the round ends, so the half height is 1.5 and the radius is not added
  // to it.
  CapsuleCollider& cap = Capsule(Object("c"), 0.5f, 3.f);
  EXPECT_NEAR(cap.bounds().extents.y, 1.5f, 1e-5f);
  EXPECT_NEAR(cap.bounds().extents.x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace bl::test
