// Bad input logs one line and leaves the world usable.
#include <cmath>
#include <limits>

#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BadInputTest : public PhysicsTest {};

TEST_F(BadInputTest, BadSizesLogOncePerColliderAndClamp) {
  struct Case {
    const char* what;
    std::function<float(GameObject&)> apply;  // returns the size now stored
  };
  const Case cases[] = {
      {"sphere radius 0", [](GameObject& o) { auto& c = o.AddComponent<SphereCollider>(); c.SetRadius(0); c.SetRadius(-1); return c.radius(); }},
      {"sphere radius NaN", [](GameObject& o) { auto& c = o.AddComponent<SphereCollider>(); c.SetRadius(kNaN); c.SetRadius(kNaN); return c.radius(); }},
      {"capsule height -2", [](GameObject& o) { auto& c = o.AddComponent<CapsuleCollider>(); c.SetHeight(-2); c.SetRadius(0); return c.height(); }},
      {"capsule radius inf", [](GameObject& o) { auto& c = o.AddComponent<CapsuleCollider>(); c.SetRadius(kInf); return c.radius(); }},
      {"box size with a negative axis", [](GameObject& o) { auto& c = o.AddComponent<BoxCollider>(); c.SetSize(Vec3(1, -1, 1)); c.SetSize(Vec3(0)); return c.size().y; }},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps the counts apart. Four of the five cases pass two bad values,
    // so a count of one shows that a collider reports only the first, even when the second
    // concerns another dimension, as in the capsule height case.
    LogCapture log;
    GameObject& o = Object(c.what);
    // Zero, negative, NaN and infinite sizes all end at the minimum; infinity is not cut down to
    // some large size instead.
    EXPECT_EQ(c.apply(o), Collider::kMinSize) << c.what;
    Steps(2);
    EXPECT_EQ(log.Count("clamped"), 1) << c.what;
    engine->DestroyImmediate(o);
  }
}

TEST_F(BadInputTest, NonFiniteMotionInputIsIgnoredWithOneLine) {
  GameObject& o = Object("o");
  Sphere(o, 0.5f);
  Rigidbody& rb = Body(o);
  rb.SetVelocity(Vec3(1, 0, 0));
  LogCapture log;
  rb.SetVelocity(Vec3(kNaN, 0, 0));
  rb.SetVelocity(Vec3(0, kInf, 0));
  rb.AddForce(Vec3(kNaN), ForceMode::Impulse);
  rb.SetAngularVelocity(Vec3(kNaN));
  // Four bad calls through three different setters share one line, so the report is made once per
  // body and not once per call. Explosions and mass have lines of their own.
  EXPECT_EQ(log.Count("non-finite"), 1);
  rb.AddExplosionForce(kNaN, Vec3(0), 5.f);
  rb.AddExplosionForce(1.f, Vec3(kNaN), 5.f);
  EXPECT_EQ(log.Count("explosion"), 1);
  rb.SetMass(kNaN);
  rb.SetMass(-3.f);
  EXPECT_EQ(log.Count("mass"), 1);
  EXPECT_EQ(rb.mass(), 0.001f);
  Steps(5);
  EXPECT_EQ(rb.velocity(), Vec3(1, 0, 0));
  // Five steps of 0.02 s at 1 m/s make 0.1 m, so the last good velocity stayed in force through
  // all the rejected calls.
  EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-4f);
}

TEST_F(BadInputTest, NonFiniteTransformKeepsTheBodyWhereItWas) {
  GameObject& o = Object("o", Vec3(1, 2, 3));
  Sphere(o, 0.5f);
  Body(o);
  GameObject& s = Object("s", Vec3(5, 0, 0));
  Box(s, Vec3(1));
  Steps(1);
  LogCapture log;
  o.transform().SetPosition(Vec3(kNaN, 0, 0));
  s.transform().SetPosition(Vec3(0, kInf, 0));
  Steps(3);
  EXPECT_EQ(log.Count("non-finite position"), 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(1, 2, 10), Vec3(0, 0, -1), 100.f, Physics::kAllLayers, hit));
  // The last good centre is z = 3 and the radius 0.5, so a ray coming from z = 10 meets the sphere
  // at 3.5. The unit box around z = 0 is met at 0.5 in the same way.
  EXPECT_NEAR(hit.point.z, 3.5f, 2e-3f);
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 10), Vec3(0, 0, -1), 100.f, Physics::kAllLayers, hit));
  EXPECT_NEAR(hit.point.z, 0.5f, 2e-3f);
}

TEST_F(BadInputTest, ComponentsOfADestroyedObjectAreSafeNoOps) {
  GameObject& o = Object("gone");
  SphereCollider& sphere = Sphere(o, 0.5f);
  Rigidbody& rb = Body(o);
  Steps(1);
  engine->DestroyImmediate(o);  // the memory lingers until the end of the frame
  LogCapture log;
  sphere.SetRadius(3.f);
  sphere.SetTrigger(true);
  sphere.SetEnabled(false);
  sphere.SetEnabled(true);
  rb.SetVelocity(Vec3(1, 0, 0));
  rb.AddForce(Vec3(0, 1, 0), ForceMode::Impulse);
  rb.AddExplosionForce(1.f, Vec3(0), 2.f);
  rb.SetKinematic(true);
  EXPECT_EQ(log.Count("destroyed"), 2);  // one line per component
  std::vector<Collider*> found;
  // The last radius asked for was 3 at the origin, so this query would find the sphere if
  // disabling and enabling it had put it back into the world.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 5.f, Physics::kAllLayers, found), 0);
  // After these frames the references sphere and rb dangle; only the world may be asked from here
  // on.
  Steps(3);  // freed by now: nothing may still point at it
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 5.f, Physics::kAllLayers, found), 0);
}

TEST_F(BadInputTest, BadLayersAndQueriesLogAndDoNothing) {
  LogCapture log;
  World().SetLayerCollision(-1, 3, false);
  World().SetLayerCollision(3, 32, false);
  EXPECT_FALSE(World().GetIgnoreLayerCollision(40, 3));
  EXPECT_EQ(log.Count("outside 0-31"), 3);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vec3(kNaN), Vec3(0, 0, 1), 10.f, Physics::kAllLayers, hit));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), kNaN, Physics::kAllLayers, hit));
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), -1.f, Physics::kAllLayers, found), 0);
  World().SetFixedTimeStep(0.f);
  World().SetMaxStepsPerFrame(0);
  // A zero time step is refused and 0.02 stays, while a zero step cap is raised to the lowest
  // usable value, 1.
  EXPECT_EQ(World().fixedTimeStep(), 0.02f);
  EXPECT_EQ(World().maxStepsPerFrame(), 1);
  const auto lines = log.Lines();
  // Three layer calls, two raycasts, one overlap and the two world settings make eight.
  EXPECT_EQ(lines.size(), 8u);  // one per bad call
  for (const LogLine& l : lines) EXPECT_EQ(l.tag, "PHYSICS") << l.message;
}

TEST_F(BadInputTest, ZeroScaleClampsWithoutCrashing) {
  GameObject& blast = Object("blast");
  Sphere(blast, 1.f, true);
  blast.transform().SetLocalScale(Vec3(0));  // a scale tween starting from nothing
  GameObject& target = Object("target", Vec3(0.5f, 0, 0));
  Sphere(target, 0.2f);
  Body(target);
  ContactLog& log = Log(blast);
  Steps(2);
  // At scale zero the trigger has almost no extent, and the target's surface starts at x = 0.5 -
  // 0.2 = 0.3, so they do not touch. Back at scale 1 the radius of 1 covers the target and the
  // enter arrives.
  EXPECT_TRUE(log.lines->empty());
  blast.transform().SetLocalScale(Vec3(1));
  Steps(2);
  EXPECT_EQ(log.Count("blast:enter:target"), 1);
}

}  // namespace
}  // namespace bl::test
