// What a step picks up from the scene: transforms moved by code (their own or through an
// ancestor), layers changed without a move, and bodies written back that must not look moved.
#include <functional>

#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

class SyncTest : public PhysicsTest {
 protected:
  // A ray straight down onto the object's position: does it hit this collider, on its top?
  ::testing::AssertionResult SeenWhereItIs(Collider& c) {
    const Transform& t = c.transform();
    const Vec3 at = t.position();
    RaycastHit hit;
    if (!Physics::Raycast(at + Vec3(0, 10, 0), Vec3(0, -1, 0), 100.f, Physics::kAllLayers, true, hit) ||
        hit.collider != &c)
      return ::testing::AssertionFailure() << c.gameObject().name() << " is not under a ray at its position";
    const float top = at.y + 0.5f * t.lossyScale().y;
    if (std::abs(hit.point.y - top) > 2e-3f)
      return ::testing::AssertionFailure() << c.gameObject().name() << " has its top at " << hit.point.y << ", not "
                                           << top;
    return ::testing::AssertionSuccess();
  }
  bool HitAt(const Vec3& at, const Collider& c) {
    RaycastHit hit;
    return Physics::Raycast(at + Vec3(0, 10, 0), Vec3(0, -1, 0), 100.f, Physics::kAllLayers, true, hit) &&
           hit.collider == &c;
  }
};

TEST_F(SyncTest, StaticPiecesAndZonesFollowAnAncestorThatMovesTurnsOrGrows) {
  GameObject& room = Object("room");
  GameObject& wing = Object("wing", Vec3(0), &room.transform());
  BoxCollider& wall = Box(Object("wall", {3, 0, 0}, &wing.transform()), Vec3(1));
  SphereCollider& zone = Sphere(Object("zone", {-3, 0, 0}, &wing.transform()), 0.5f, /*trigger*/ true);
  Steps(1);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"room moved", [&] { room.transform().SetPosition({0, 0, 6}); }},
      {"room turned", [&] { room.transform().SetEulerAngles({0, 90, 0}); }},
      {"wing grown", [&] { wing.transform().SetLocalScale(Vec3(2)); }},
      {"wing moved under another root", [&] { wing.transform().SetParent(&Object("annex", {-8, 0, 0}).transform(), false); }},
  };
  for (const Case& c : cases) {
    const Vec3 wallBefore = wall.transform().position(), zoneBefore = zone.transform().position();
    c.change();
    Steps(1);
    EXPECT_TRUE(SeenWhereItIs(wall)) << c.what;
    EXPECT_TRUE(SeenWhereItIs(zone)) << c.what;
    if (glm::distance(wallBefore, wall.transform().position()) > 2.f) {
      EXPECT_FALSE(HitAt(wallBefore, wall)) << c.what << ": still where it was";
    }
    if (glm::distance(zoneBefore, zone.transform().position()) > 2.f) {
      EXPECT_FALSE(HitAt(zoneBefore, zone)) << c.what << ": still where it was";
    }
  }
}

TEST_F(SyncTest, VolumesBelowABodyFollowChangesOfTheirOwnPlacement) {
  GameObject& cart = Object("cart");
  Rigidbody& rb = Body(cart);
  Sphere(cart, 0.5f);
  GameObject& arm = Object("arm", {2, 0, 0}, &cart.transform());
  SphereCollider& hand = Sphere(Object("hand", {2, 0, 1}, &arm.transform()), 0.5f);
  SphereCollider& sensor = Sphere(Object("sensor", {-3, 0, 0}, &cart.transform()), 0.5f, /*trigger*/ true);
  Steps(1);
  ASSERT_TRUE(SeenWhereItIs(hand));
  ASSERT_TRUE(SeenWhereItIs(sensor));

  hand.transform().SetLocalPosition({0, 0, -2});
  arm.transform().SetLocalPosition({4, 0, 0});  // an object between the body and the volume
  sensor.transform().SetLocalPosition({0, 0, 5});
  Steps(1);
  EXPECT_TRUE(SeenWhereItIs(hand));
  EXPECT_TRUE(SeenWhereItIs(sensor));
  EXPECT_EQ(hand.attachedRigidbody(), &rb);

  rb.SetVelocity({0, 0, 1});  // and they still ride along with the body
  Steps(50);
  EXPECT_NEAR(hand.transform().position().z, -1.f, 2e-2f);
  EXPECT_TRUE(SeenWhereItIs(hand));
  EXPECT_TRUE(SeenWhereItIs(sensor));
}

TEST_F(SyncTest, ALayerChangeWithoutAMoveIsPickedUp) {
  World().SetLayerCollision(0, 5, false);
  GameObject& floor = Object("floor", {0, -0.5f, 0});
  Box(floor, Vec3(20, 1, 20));
  GameObject& ball = Object("ball", {0, 0.5f, 0});
  Sphere(ball, 0.5f);
  Body(ball, /*gravity*/ true);
  Steps(30);
  ASSERT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  floor.SetLayer(5);
  Steps(30);
  EXPECT_LT(ball.transform().position().y, -1.f) << "the floor no longer meets the ball's layer";
}

// Write-back goes through the parent's inverse; if the step took that for a move by code, the
// body would be woken every step and never sleep.
TEST_F(SyncTest, ABodyUnderATurnedScaledParentComesToRestAndSleeps) {
  Box(Object("ground", {0, -0.5f, 0}), Vec3(100, 1, 100));
  GameObject& rig = Object("rig", {10, 0, 3});
  rig.transform().SetEulerAngles({0, 37, 0});
  rig.transform().SetLocalScale(Vec3(1.3f));
  GameObject& crate = Object("crate", {10, 1, 3}, &rig.transform());
  Box(crate, Vec3(1));
  Rigidbody& rb = Body(crate, /*gravity*/ true);
  ASSERT_TRUE(FramesUntil([&] { return rb.IsSleeping(); }, 400, PhysicsWorld::kDefaultFixedTimeStep));
  const Vec3 rest = crate.transform().position();
  EXPECT_NEAR(rest.y, 0.65f, 0.02f) << "resting on its scaled half height";
  Steps(100);
  EXPECT_TRUE(rb.IsSleeping());
  EXPECT_LT(glm::distance(crate.transform().position(), rest), 1e-4f);
}

}  // namespace
}  // namespace bl::test
