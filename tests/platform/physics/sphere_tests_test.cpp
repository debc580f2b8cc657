// Spheres against capsules and boxes take direct tests of their own: overlaps must start exactly
// where the sphere's surface meets the other shape's (beside it, over a cap or a corner, turned),
// whichever side is the trigger, and a solid touch must report where and which way the surfaces
// meet, from outside and from inside a box.
#include <glm/gtc/quaternion.hpp>

#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

class SphereTest : public PhysicsTest {
 protected:
  // A capsule of radius 0.5 and height 2 (its segment from y = -0.5 to 0.5), or a box of 1 x 2 x 1.
  Collider& Other(GameObject& o, bool box) {
    if (box) return Box(o, Vec3(1, 2, 1));
    return Capsule(o, 0.5f, 2.f);
  }
};

// A sphere of radius 0.2 at `at`, the other shape at the origin turned by `turn` degrees about
// `axis`.
struct Case {
  const char* name;
  bool box;
  Vec3 at;
  float turn;
  Vec3 axis;
  bool overlaps;
};

TEST_F(SphereTest, OverlapStartsAtTheSurfacesWhicheverSideIsTheTrigger) {
  const Vec3 z(0, 0, 1), y(0, 1, 0);
  const Case cases[] = {
      {"capsule, beside the middle, inside", false, {0.68f, 0, 0}, 0, z, true},
      {"capsule, beside the middle, outside", false, {0.72f, 0, 0}, 0, z, false},
      {"capsule, over the top cap, inside", false, {0, 1.18f, 0}, 0, z, true},
      {"capsule, over the top cap, outside", false, {0, 1.22f, 0}, 0, z, false},
      {"capsule, off the bottom cap's edge, inside", false, {0.45f, -1.f, 0}, 0, z, true},
      {"capsule, off the bottom cap's edge, outside", false, {0.5f, -1.f, 0}, 0, z, false},
      {"capsule lying, past its end, inside", false, {1.18f, 0, 0}, 90, z, true},
      {"capsule lying, above its middle, outside", false, {0, 0.72f, 0}, 90, z, false},
      {"capsule, centre on the segment", false, {0, 0.3f, 0}, 0, z, true},
      {"box, beside a face, inside", true, {0.68f, 0, 0}, 0, z, true},
      {"box, beside a face, outside", true, {0.72f, 0, 0}, 0, z, false},
      {"box, off a corner, inside", true, {0.6f, 1.1f, 0.6f}, 0, z, true},
      {"box, off a corner, outside", true, {0.65f, 1.15f, 0.65f}, 0, z, false},
      {"box turned, off an edge, inside", true, {0.88f, 0, 0}, 45, y, true},
      {"box turned, off an edge, outside", true, {0.93f, 0, 0}, 45, y, false},
      {"box, centre inside", true, {0.1f, 0.5f, 0}, 0, z, true},
  };
  for (bool sphereIsTrigger : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sphereIsTrigger ? " (sphere trigger)" : " (other trigger)"));
      GameObject& other = Object("other");
      other.transform().SetRotation(glm::angleAxis(glm::radians(c.turn), c.axis));
      Other(other, c.box).SetTrigger(!sphereIsTrigger);
      Body(other).SetKinematic(true);
      ContactLog& log = Log(other);
      GameObject& sphere = Object("sphere", c.at);
      Sphere(sphere, 0.2f, sphereIsTrigger);
      Body(sphere).SetKinematic(true);
      Steps(2);
      EXPECT_EQ(log.Count("other:enter:sphere"), c.overlaps ? 1 : 0);
      engine->DestroyImmediate(other);
      engine->DestroyImmediate(sphere);
    }
  }
}

TEST_F(SphereTest, ASolidTouchReportsThePointAndNormalBetweenTheSurfaces) {
  for (bool box : {false, true}) {
    SCOPED_TRACE(box ? "box" : "capsule");
    GameObject& other = Object("other");
    Other(other, box);
    GameObject& ball = Object("ball", {1.5f, 0.2f, 0});
    Sphere(ball, 0.25f);
    Body(ball).SetVelocity({-5, 0, 0});
    ContactLog& log = Log(ball);
    ASSERT_TRUE(FramesUntil([&] { return !log.collisions.empty(); }, 50, PhysicsWorld::kDefaultFixedTimeStep));
    const Collision& hit = log.collisions.front();
    ASSERT_GE(hit.contactCount, 1);
    const ContactPoint& p = hit.contacts[0];
    EXPECT_NEAR(p.normal.x, 1.f, 1e-3f) << "from the other shape toward the ball";
    EXPECT_NEAR(p.normal.y, 0.f, 1e-3f);
    EXPECT_NEAR(p.point.x, 0.5f, 0.1f) << "on the other shape's side";
    EXPECT_NEAR(p.point.y, 0.2f, 1e-3f);
    Steps(20);
    EXPECT_GT(ball.transform().position().x, 0.7f) << "the ball does not sink in";
    engine->DestroyImmediate(other);
    engine->DestroyImmediate(ball);
  }
}

TEST_F(SphereTest, ABallInsideABoxIsPushedOutThroughTheNearestFace) {
  Box(Object("crate"), Vec3(1, 2, 1));
  GameObject& ball = Object("ball", {0.3f, 0.4f, 0.1f});
  Sphere(ball, 0.25f);
  Body(ball);
  Steps(30);
  EXPECT_GT(ball.transform().position().x, 0.7f) << "out through the +x face, the nearest";
  EXPECT_NEAR(ball.transform().position().y, 0.4f, 0.05f);
}

}  // namespace
}  // namespace bl::test
