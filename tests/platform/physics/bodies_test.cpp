// Bodies: stepping, velocity, constraints, forces, kinematic bodies, sleeping, and the
// collision reports solid contacts produce.
#include <cmath>

#include "platform/core/Time.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // The box is 1 high and centred at y = -0.5, which puts the walking surface at y = 0. Resting
  // heights in the tests follow from that: a sphere of radius 0.5 settles at y = 0.5.
  GameObject& Ground() {
    GameObject& g = Object("ground", Vec3(0, -0.5f, 0));
    Box(g, Vec3(100, 1, 100));
    return g;
  }
};

TEST_F(BodyTest, VelocitySetEveryFrameMovesThatFar) {
  GameObject& bullet = Object("bullet");
  Sphere(bullet, 0.1f, true);
  Rigidbody& rb = Body(bullet);
  GameObject& runner = Object("runner", Vec3(0, 0, 5));
  Capsule(runner, 0.5f, 2.f);
  Rigidbody& runnerRb = Body(runner);
  // Frames of 1/60 s feed steps of 0.02 s, so some frames run no step at all. The distances are
  // therefore checked against the time really simulated, which may differ from one second by about
  // a step still waiting.
  const uint64_t before = World().stepCount();
  for (int i = 0; i < 60; ++i) {  // one second at 60 frames per second
    rb.SetVelocity(Vec3(0, 0, 10));
    runnerRb.SetVelocity(Vec3(3, 0, 0));
    Frames(1);
  }
  const float simulated = static_cast<float>(World().stepCount() - before) * World().fixedTimeStep();
  EXPECT_NEAR(simulated, 1.f, 0.021f);
  EXPECT_NEAR(bullet.transform().position().z, 10.f * simulated, 1e-3f);
  EXPECT_NEAR(runner.transform().position().x, 3.f * simulated, 1e-3f);
  EXPECT_NEAR(runner.transform().position().z, 5.f, 1e-4f);
}

TEST_F(BodyTest, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
  struct Case {
    float frameDelta;
    float timeScale;
    uint64_t steps;
  };
  const Case cases[] = {
      {0.02f, 1.f, 1},
      {0.01f, 1.f, 0},   // half a step: waits in the accumulator
      {0.1f, 1.f, 5},
      {0.1f, 3.f, 5},    // 15 steps' worth, capped
      {0.5f, 1.f, 5},    // the clock clamps long frames too
      {0.02f, 0.f, 0},
  };
  // Leftover time can carry from one case to the next: the 0.01 s waiting after the second case
  // makes 0.11 s in the third, which still holds just five whole steps of 0.02 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameDelta << " s at scale " << c.timeScale);
    Time::SetTimeScale(c.timeScale);
    GameObject& probe = Object("probe");
    Body(probe);  // makes sure the world exists
    Frames(1, 0.f);
    // Read after the zero-length frame, so that only steps caused by the measured frame are
    // counted.
    const uint64_t before = World().stepCount();
    Frames(1, c.frameDelta);
    EXPECT_EQ(World().stepCount() - before, c.steps);
    engine->DestroyImmediate(probe);
  }
}

TEST_F(BodyTest, TimeScaleZeroFreezesEverything) {
  GameObject& falling = Object("falling", Vec3(0, 10, 0));
  Sphere(falling, 0.5f);
  Rigidbody& rb = Body(falling, true);
  GameObject& bullet = Object("bullet");
  Sphere(bullet, 0.1f, true);
  Body(bullet).SetVelocity(Vec3(5, 0, 0));
  GameObject& zone = Object("zone", Vec3(1, 0, 0));
  Sphere(zone, 0.5f, true);
  ContactLog& log = Log(zone);
  // Three steps at 5 m/s take the bullet to x = 0.3 and its edge to 0.4, short of the zone's edge
  // at 0.5. Time stops before the two touch, and an enter reported during the freeze would be
  // wrong.
  Steps(3);
  const Vec3 fallingAt = falling.transform().position();
  const Vec3 bulletAt = bullet.transform().position();
  const Vec3 v = rb.velocity();

  Time::SetTimeScale(0.f);
  Frames(120);
  // Compared exactly: no step may run at scale zero, so there is no rounding to allow for.
  EXPECT_EQ(falling.transform().position(), fallingAt);
  EXPECT_EQ(bullet.transform().position(), bulletAt);
  EXPECT_EQ(rb.velocity(), v);
  EXPECT_TRUE(log.lines->empty());

  Time::SetTimeScale(1.f);
  // Ten more steps bring the bullet to x = 1.3, well through the zone's near side.
  Steps(10);
  EXPECT_LT(falling.transform().position().y, fallingAt.y);
  EXPECT_EQ(log.Count("zone:enter:bullet"), 1);
}

TEST_F(BodyTest, FrozenYCapsuleKeepsItsHeightWhilePushed) {
  Ground();
  GameObject& monster = Object("monster", Vec3(0, 1.2f, 0));
  Capsule(monster, 0.5f, 2.f);
  Rigidbody& rb = Body(monster, true);
  rb.SetConstraints(RigidbodyConstraints::None);
  rb.SetConstraints(RigidbodyConstraints::FreezePositionY);
  // Set off by 0.2 in z, so the two round shapes meet at a slant and not head on.
  GameObject& pusher = Object("pusher", Vec3(-3, 1.2f, 0.2f));
  Sphere(pusher, 0.8f);
  Rigidbody& push = Body(pusher);
  push.SetMass(20.f);
  push.SetConstraints(RigidbodyConstraints::FreezePositionY);
  for (int i = 0; i < 100; ++i) {
    // Set again before each step, because the contact would otherwise take speed from the pusher.
    push.SetVelocity(Vec3(4, 0, 0));
    rb.AddForce(Vec3(0, 500, 0));  // pushing up does nothing either
    Steps(1);
  }
  EXPECT_GT(monster.transform().position().x, 1.f);  // it was shoved along
  // Exact on purpose: gravity, the shove and the upward force must leave a frozen axis untouched,
  // not move it and then pull it back to about 1.2.
  EXPECT_EQ(monster.transform().position().y, 1.2f);
  EXPECT_EQ(rb.velocity().y, 0.f);
}

TEST_F(BodyTest, ConstraintsFreezeEachAxisOnItsOwn) {
  struct Case {
    RigidbodyConstraints c;
    Vec3 moves;  // 1 where the body may move
  };
  // Flags combine with |, so freezing Z and Y together leaves x as the one free axis.
  const Case cases[] = {
      {RigidbodyConstraints::None, {1, 1, 1}},
      {RigidbodyConstraints::FreezePositionX, {0, 1, 1}},
      {RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezePositionY, {1, 0, 0}},
      {RigidbodyConstraints::FreezeAll, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    GameObject& o = Object("o", Vec3(0));
    Sphere(o, 0.5f);
    Rigidbody& rb = Body(o);
    rb.SetConstraints(c.c);
    rb.SetVelocity(Vec3(1, 1, 1));
    // A set velocity and an impulse are two separate ways to start motion, and a frozen axis has
    // to hold against both.
    rb.AddForce(Vec3(10, 10, 10), ForceMode::Impulse);
    Steps(10);
    const Vec3 p = o.transform().position();
    for (int axis = 0; axis < 3; ++axis) {
      if (c.moves[axis] == 0) EXPECT_EQ(p[axis], 0.f) << static_cast<int>(c.c) << " axis " << axis;
      else EXPECT_GT(p[axis], 0.f) << static_cast<int>(c.c) << " axis " << axis;
    }
    engine->DestroyImmediate(o);
  }
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step, 2 kg body, input 10
  };
  // Force and Impulse are divided by the mass; Force and Acceleration are multiplied by the step
  // length. An input of 10 on 2 kg thus gives 0.1, 0.2, 5 and 10 in the order of the table.
  const Case cases[] = {
      {ForceMode::Force, 10.f / 2.f * 0.02f},
      {ForceMode::Acceleration, 10.f * 0.02f},
      {ForceMode::Impulse, 10.f / 2.f},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const Case& c : cases) {
    GameObject& o = Object("o");
    Sphere(o, 0.5f);
    Rigidbody& rb = Body(o);
    rb.SetMass(2.f);
    Steps(1);
    rb.AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    engine->DestroyImmediate(o);
  }
}

// A body with only a trigger flies outside Bullet's world, straight on while nothing acts on it:
// a force, a turn or gravity given mid-flight must still take, and the flight straighten after.
TEST_F(BodyTest, TriggerOnlyBodyTakesForceTurnAndGravityMidFlight) {
  GameObject& o = Object("bullet");
  Sphere(o, 0.1f, true);
  Rigidbody& rb = Body(o);
  rb.SetAngularDrag(0);
  rb.SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  EXPECT_NEAR(o.transform().position().x, 0.02f, 1e-6f);
  rb.AddForce(Vec3(0, 10, 0), ForceMode::Acceleration);
  Steps(1);
  EXPECT_NEAR(rb.velocity().y, 0.2f, 1e-5f);
  Steps(1);  // spent after one step: straight on again
  EXPECT_NEAR(rb.velocity().y, 0.2f, 1e-5f);
  EXPECT_NEAR(o.transform().position().y, 2 * 0.2f * 0.02f, 1e-5f);
  rb.SetAngularVelocity(Vec3(0, 1, 0));
  Steps(10);
  EXPECT_NEAR(glm::angle(o.transform().rotation()), 0.2f, 1e-3f);
  rb.SetAngularVelocity(Vec3(0));
  const Quat turned = o.transform().rotation();
  rb.SetUseGravity(true);
  Steps(5);
  EXPECT_NEAR(rb.velocity().y, 0.2f - 5 * 9.81f * 0.02f, 1e-4f);
  EXPECT_EQ(o.transform().rotation(), turned);
}

TEST_F(BodyTest, ExplosionPushesAwayAndFadesWithDistance) {
  GameObject& near = Object("near", Vec3(1, 0, 0));
  Sphere(near, 0.2f);
  Rigidbody& nearRb = Body(near);
  GameObject& far = Object("far", Vec3(0, 0, -3));
  Sphere(far, 0.2f);
  Rigidbody& farRb = Body(far);
  GameObject& outside = Object("outside", Vec3(0, 6, 0));
  Sphere(outside, 0.2f);
  Rigidbody& outsideRb = Body(outside);
  GameObject& atCentre = Object("atCentre", Vec3(0, 0, 0));  // shards freed at their own centre
  Sphere(atCentre, 0.2f, true);
  Rigidbody& centreRb = Body(atCentre);
  Steps(1);
  // Every body gets the call, also the one out of reach; the radius decides how strong the push
  // is, down to none.
  for (Rigidbody* rb : {&nearRb, &farRb, &outsideRb, &centreRb})
    rb->AddExplosionForce(10.f, Vec3(0), 5.f, 0.f, ForceMode::Impulse);
  Steps(1);
  const Vec3 vn = nearRb.velocity(), vf = farRb.velocity();
  EXPECT_GT(vn.x, 0.f);
  EXPECT_NEAR(vn.y, 0.f, 1e-5f);
  EXPECT_LT(vf.z, 0.f);
  // The push fades linearly to zero at the radius and uses the distance to the body's position,
  // not to its surface: 10 * (1 - 1/5) = 8 at distance 1, and 4 at distance 3. The body at
  // distance 6 lies past the radius of 5 and gets nothing.
  EXPECT_NEAR(glm::length(vn), 10.f * (1.f - 1.f / 5.f), 1e-3f);
  EXPECT_NEAR(glm::length(vf), 10.f * (1.f - 3.f / 5.f), 1e-3f);
  EXPECT_EQ(outsideRb.velocity(), Vec3(0));
  EXPECT_GT(centreRb.velocity().y, 0.f);  // no direction away: straight up

  // The upwards modifier lowers the apparent centre, so a side push also lifts.
  nearRb.SetVelocity(Vec3(0));
  nearRb.AddExplosionForce(10.f, Vec3(0), 5.f, 1.f, ForceMode::Impulse);
  // No step is needed before reading, as an impulse shows in the velocity at once.
  EXPECT_GT(nearRb.velocity().y, 0.f);
}

TEST_F(BodyTest, GravityPullsOnlyBodiesThatUseIt) {
  GameObject& a = Object("a", Vec3(0, 10, 0));
  Sphere(a, 0.5f);
  Rigidbody& withGravity = Body(a, true);
  GameObject& b = Object("b", Vec3(5, 10, 0));
  Sphere(b, 0.5f, true);
  Rigidbody& shard = Body(b, true);  // a body with only a trigger falls too
  GameObject& c = Object("c", Vec3(-5, 10, 0));
  Sphere(c, 0.5f);
  Body(c, false);
  Steps(50);
  // Fifty steps of 0.02 s make one second of free fall. The tight tolerance also shows that no
  // noticeable drag acts by default.
  EXPECT_NEAR(withGravity.velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(shard.velocity().y, -9.81f, 0.01f);
  EXPECT_EQ(c.transform().position().y, 10.f);
  // Without gravity the acceleration ends but the speed gained so far stays.
  World().SetGravity(Vec3(0, 0, 0));
  const float vy = withGravity.velocity().y;
  Steps(5);
  EXPECT_EQ(withGravity.velocity().y, vy);
}

TEST_F(BodyTest, RestingBodySleepsAndWakesWhenCodeTouchesIt) {
  Ground();
  GameObject& crate = Object("crate", Vec3(0, 0.5f, 0));
  Box(crate, Vec3(1));
  Rigidbody& rb = Body(crate, true);
  // The moment of falling asleep is not fixed, so the test waits for it, for at most 400 frames or
  // 8 s.
  EXPECT_TRUE(FramesUntil([&] { return rb.IsSleeping(); }, 400, 0.02f));
  rb.SetVelocity(Vec3(0));  // the same value: stays asleep
  Steps(1);
  EXPECT_TRUE(rb.IsSleeping());
  rb.SetVelocity(Vec3(1, 0, 0));
  // Checked without a step in between: a changed velocity wakes the body within the call itself.
  EXPECT_FALSE(rb.IsSleeping());
  Steps(20);
  // Friction with the ground brakes the crate, so the bound is far below the 0.4 m that 20 free
  // steps at 1 m/s would cover.
  EXPECT_GT(crate.transform().position().x, 0.05f);

  ASSERT_TRUE(FramesUntil([&] { return rb.IsSleeping(); }, 400, 0.02f));
  crate.transform().SetPosition(Vec3(0, 3, 0));  // moved by code: wakes and falls
  Steps(1);
  EXPECT_FALSE(rb.IsSleeping());
  ASSERT_TRUE(FramesUntil([&] { return rb.IsSleeping(); }, 400, 0.02f));
  rb.AddForce(Vec3(0, 50, 0), ForceMode::Impulse);
  EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  GameObject& paddle = Object("paddle");
  Box(paddle, Vec3(1, 1, 4));
  Rigidbody& kin = Body(paddle, true);
  kin.SetKinematic(true);
  GameObject& ball = Object("ball", Vec3(1.2f, 0, 0));
  Sphere(ball, 0.5f);
  Body(ball);
  kin.AddForce(Vec3(100, 0, 0), ForceMode::Impulse);  // ignored
  // Moving the transform by 0.05 per step amounts to 2.5 m/s. The paddle's face starts at x = 0.5
  // and the ball's edge at 0.7, so they meet around the fourth step. The face ends at 1.5, which
  // puts the ball's centre near 2.0 or beyond.
  for (int i = 1; i <= 20; ++i) {
    paddle.transform().SetPosition(Vec3(0.05f * static_cast<float>(i), 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(paddle.transform().position().x, 1.f, 1e-6f);
  EXPECT_EQ(paddle.transform().position().y, 0.f);  // gravity does not pull it
  EXPECT_GT(ball.transform().position().x, 1.9f);

  // Freed like a shard: from then on gravity and forces act.
  kin.SetKinematic(false);
  // A blast at the body's own centre pushes it upward, but too weakly to outlast gravity: ten
  // steps of free fall alone come to about 0.2 m.
  kin.AddExplosionForce(5.f, paddle.transform().position(), 5.f);
  Steps(10);
  EXPECT_LT(paddle.transform().position().y, -0.01f);
}

TEST_F(BodyTest, CollisionReportCarriesTheBodysTransformAndContacts) {
  // A monster (body with its capsule on a child) runs into a prop.
  GameObject& prop = Object("prop", Vec3(3, 1, 0));
  Box(prop, Vec3(1, 2, 1));
  ContactLog& propLog = Log(prop);
  GameObject& monster = Object("monster", Vec3(0, 1, 0));
  monster.SetTag("Enemy");
  Rigidbody& rb = Body(monster);
  ContactLog& monsterLog = Log(monster);
  GameObject& hull = Object("hull", Vec3(0, 1, 0), &monster.transform());
  Capsule(hull, 0.5f, 2.f);
  ContactLog& hullLog = Log(hull);
  // At 0.08 m per step the capsule needs about 25 steps to bring its edge to the prop's face at x
  // = 2.5. The remaining steps keep driving it into the prop, which tests that a lasting contact
  // is reported once.
  for (int i = 0; i < 60; ++i) {
    rb.SetVelocity(Vec3(4, 0, 0));
    Steps(1);
  }

  ASSERT_EQ(propLog.collisions.size(), 1u);  // once, though it kept pushing
  const Collision& c = propLog.collisions[0];
  EXPECT_EQ(propLog.collisionTransformTags[0], "Enemy");
  // For a collider on a child, transform and gameObject name the object that owns the body, which
  // is why the tag is Enemy. Only collider leads to the child itself.
  EXPECT_EQ(c.transform, &monster.transform());
  EXPECT_EQ(c.gameObject, &monster);
  EXPECT_EQ(c.rigidbody, &rb);
  EXPECT_EQ(c.collider, hull.GetComponent<CapsuleCollider>());
  EXPECT_EQ(c.thisCollider, prop.GetComponent<BoxCollider>());
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].normal.x, 1.f, 1e-3f);  // from the monster toward the prop
  EXPECT_NEAR(c.contacts[0].point.x, 2.5f, 0.05f);
  EXPECT_NEAR(c.relativeVelocity.x, 4.f, 1e-3f);    // the monster came in at 4 m/s

  // The monster side hears it on the collider's object and on the body's object.
  ASSERT_EQ(hullLog.collisions.size(), 1u);
  ASSERT_EQ(monsterLog.collisions.size(), 1u);
  // The prop has no body, so transform falls back to the collider's own object and rigidbody is
  // null. Handlers must check it before use.
  EXPECT_EQ(hullLog.collisions[0].transform, &prop.transform());
  EXPECT_EQ(hullLog.collisions[0].rigidbody, nullptr);
  EXPECT_NEAR(hullLog.collisions[0].contacts[0].normal.x, -1.f, 1e-3f);
  // Each side gets the report from its own view: the normal flips, and the relative velocity is
  // the other's minus one's own, here 0 - 4 = -4.
  EXPECT_NEAR(hullLog.collisions[0].relativeVelocity.x, -4.f, 1e-3f);
}

TEST_F(BodyTest, BrokenPropLetsTheMonsterThroughAndReportsNothingMore) {
  GameObject& prop = Object("prop", Vec3(2, 1, 0));
  BoxCollider& box = Box(prop, Vec3(1, 2, 1));
  ContactLog& log = Log(prop);
  log.onEnter = nullptr;
  GameObject& monster = Object("monster", Vec3(0, 1, 0));
  Capsule(monster, 0.5f, 2.f);
  Rigidbody& rb = Body(monster);
  bool broke = false;
  for (int i = 0; i < 80; ++i) {
    rb.SetVelocity(Vec3(3, 0, 0));
    Steps(1);
    // The box is switched off between steps, after the step that reported the hit, and just once;
    // broke keeps later rounds from repeating it.
    if (!broke && !log.collisions.empty()) {
      box.SetEnabled(false);  // as the prop does on its first hit
      broke = true;
    }
  }
  EXPECT_EQ(log.collisions.size(), 1u);
  // Eighty steps at 3 m/s cover at most 4.8 m. Getting past 4 leaves time only for a brief stop at
  // the prop, whose box spans x = 1.5 to 2.5.
  EXPECT_GT(monster.transform().position().x, 4.f);
}

TEST_F(BodyTest, BodiesFallOntoTheGroundAndRestThere) {
  Ground();
  GameObject& ball = Object("ball", Vec3(0, 3, 0));
  Sphere(ball, 0.5f);
  Body(ball, true);
  ContactLog& log = Log(ball);
  // The ball's underside starts 2.5 m up and lands after about 0.7 s, so three seconds leave it
  // time to settle. Resting on the ground must not add further hits.
  Steps(150);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(log.Count("ball:hit:ground"), 1);
}

TEST_F(BodyTest, CompoundBodyFromChildCollidersMovesAsOne) {
  GameObject& root = Object("root", Vec3(0, 5, 0));
  Rigidbody& rb = Body(root, true);
  GameObject& left = Object("left", Vec3(-1, 5, 0), &root.transform());
  Sphere(left, 0.5f);
  GameObject& right = Object("right", Vec3(1, 5, 0), &root.transform());
  Box(right, Vec3(1));
  Steps(10);
  EXPECT_LT(root.transform().position().y, 5.f);
  EXPECT_NEAR(left.transform().position().y, right.transform().position().y, 1e-3f);
  EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), &rb);
  // Moving is not a change of shape: the compound is built once, not every frame.
  const uint64_t rebuilds = World().bodyRebuildCount();
  // Spinning moves the children through the world but not relative to the root, and only a change
  // in that relative pose calls for a new compound.
  rb.SetAngularVelocity(Vec3(0, 2, 1));
  Steps(20);
  EXPECT_EQ(World().bodyRebuildCount(), rebuilds);
  right.transform().SetLocalPosition(Vec3(1.5f, 0, 0));  // a part moved by code is picked up
  Steps(1);
  EXPECT_EQ(World().bodyRebuildCount(), rebuilds + 1);

  // Without its body the parts stay where they are, as static colliders.
  engine->DestroyImmediate(rb);
  const float y = root.transform().position().y;
  Steps(10);
  EXPECT_EQ(root.transform().position().y, y);
  EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  // The spin has turned the compound, so the ray is aimed at where the box is now, not at its
  // starting place.
  const Vec3 at = right.transform().position();
  EXPECT_TRUE(Physics::Raycast(Vec3(at.x, 20, at.z), Vec3(0, -1, 0), 100.f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, right.GetComponent<Collider>());
}

TEST_F(BodyTest, CopiesOfABodyTemplateSimulateOnTheirOwn) {
  GameObject& tpl = engine->Templates().Create("Ball");
  tpl.AddComponent<SphereCollider>().SetRadius(0.5f);
  Rigidbody& tplRb = tpl.AddComponent<Rigidbody>();
  // Set before any copy is made: both copies start with this velocity and without gravity, while
  // the template itself must not move.
  tplRb.SetVelocity(Vec3(2, 0, 0));
  tplRb.SetUseGravity(false);
  GameObject* a = Instantiate(tpl, Vec3(0, 0, 0), IdentityRotation());
  // Ten metres apart in z, so the copies cannot touch and disturb each other's distance of 50 *
  // 0.02 s * 2 m/s = 2 m.
  GameObject* b = Instantiate(tpl, Vec3(0, 0, 10), IdentityRotation());
  Steps(50);
  EXPECT_NEAR(a->transform().position().x, 2.f, 1e-3f);
  EXPECT_NEAR(b->transform().position().x, 2.f, 1e-3f);
  EXPECT_EQ(tpl.transform().position(), Vec3(0));
}

}  // namespace
}  // namespace bl::test

namespace bl::test {
namespace {

class BodyChangeTest : public PhysicsTest {};

TEST_F(BodyChangeTest, WidenedCapsuleIsRestoredAndTheBodyKeepsMoving) {
  // A new monster: capsule widened to 2 and disabled, then enabled and set back to 0.5.
  GameObject& wall = Object("wall", Vec3(0, 1, 2.3f));  // face at z = 1.8
  Box(wall, Vec3(10, 2, 1));
  ContactLog& wallLog = Log(wall);
  GameObject& monster = Object("monster", Vec3(0, 1, 0));
  CapsuleCollider& capsule = Capsule(monster, 0.5f, 2.f);
  Rigidbody& rb = Body(monster);
  capsule.SetRadius(2.f);
  // Disabled before the first step, so the wide shape never meets the wall, although its radius of
  // 2 would reach past the face at 1.8.
  capsule.SetEnabled(false);
  Steps(2);
  EXPECT_TRUE(wallLog.collisions.empty());
  capsule.SetEnabled(true);
  Steps(2);
  EXPECT_EQ(wallLog.collisions.size(), 1u);  // radius 2 reaches past the face
  // Shrinking to 0.5 pulls the capsule clear of the wall and ends the first contact. Without that
  // gap the later run into the wall would count as the same meeting.
  capsule.SetRadius(0.5f);
  rb.SetVelocity(Vec3(1, 0, 0));
  Steps(25);
  EXPECT_NEAR(monster.transform().position().x, 0.5f, 0.03f);  // the velocity survived the rebuild
  EXPECT_NEAR(rb.velocity().x, 1.f, 1e-4f);
  rb.SetVelocity(Vec3(0, 0, 4));
  for (int i = 0; i < 40; ++i) Steps(1);
  EXPECT_EQ(wallLog.collisions.size(), 2u);  // a new meeting after they had parted
  // The face at 1.8 less the radius of 0.5 stops the centre near 1.3; unhindered, 40 steps at 4
  // m/s would carry it 3.2 m.
  EXPECT_LT(monster.transform().position().z, 1.35f);  // stopped by the face
}

TEST_F(BodyChangeTest, ColliderReparentedUnderABodyJoinsIt) {
  GameObject& cart = Object("cart", Vec3(0, 0, 0));
  Sphere(cart, 0.5f);
  Rigidbody& rb = Body(cart);
  GameObject& load = Object("load", Vec3(2, 0, 0));
  SphereCollider& loadCollider = Sphere(load, 0.5f);
  Steps(1);
  EXPECT_EQ(loadCollider.attachedRigidbody(), nullptr);
  // The world position is kept by default, so the load stays at x = 2, where the ray below looks
  // for it. It turns from a static collider into a part of the cart's body.
  load.transform().SetParent(&cart.transform());
  rb.SetVelocity(Vec3(0, 0, 1));
  Steps(50);
  EXPECT_EQ(loadCollider.attachedRigidbody(), &rb);
  // Fifty steps at 1 m/s move the cart by 1 m, and the load has to travel along.
  EXPECT_NEAR(load.transform().position().z, 1.f, 1e-2f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(2, 10, 1), Vec3(0, -1, 0), 100.f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, &loadCollider);
  EXPECT_EQ(hit.rigidbody(), &rb);
}

TEST_F(BodyChangeTest, ColliderFollowsWhenAnAncestorMovesUnderAnotherBody) {
  GameObject& cart = Object("cart", Vec3(0, 0, 0));
  Rigidbody& cartBody = Body(cart);
  cartBody.SetUseGravity(false);
  GameObject& truck = Object("truck", Vec3(5, 0, 0));
  Rigidbody& truckBody = Body(truck);
  truckBody.SetUseGravity(false);
  GameObject& rack = Object("rack", Vec3(0, 0, 0), &cart.transform());
  GameObject& crate = Object("crate", Vec3(0, 0, 0), &rack.transform());
  SphereCollider& crateCollider = Sphere(crate, 0.5f);
  Steps(1);
  EXPECT_EQ(crateCollider.attachedRigidbody(), &cartBody);
  // Only the intermediate object changes parent; the crate's own parent link stays the same.
  rack.transform().SetParent(&truck.transform(), false);
  Steps(1);
  cart.transform().SetPosition(Vec3(-10, 0, 0));  // the old body leaves; the crate must not go with it
  Steps(2);
  EXPECT_EQ(crateCollider.attachedRigidbody(), &truckBody);
  RaycastHit hit;
  // A crate still tied to the cart would have gone off towards x = -10, and this ray at x = 5
  // would miss it.
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), 100.f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.rigidbody(), &truckBody);
}

TEST_F(BodyChangeTest, ChangingMassAndDragAtRunTime) {
  GameObject& o = Object("o");
  Sphere(o, 0.5f);
  Rigidbody& rb = Body(o);
  rb.SetMass(4.f);
  rb.AddImpulse(Vec3(8, 0, 0));
  // An impulse of 8 on 4 kg gives 2 m/s, so the new mass already counts before the first step.
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-5f);
  rb.SetDrag(1.f);
  Steps(50);  // one second of drag 1: e^-1 of the speed is left
  // The tolerance leaves room for drag applied in steps: a factor of 0.98 taken fifty times gives
  // about 0.728, against 0.736 for the exact curve.
  EXPECT_NEAR(rb.velocity().x, 2.f * std::exp(-1.f), 0.01f);
}

}  // namespace
}  // namespace bl::test
