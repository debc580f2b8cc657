// Wall allies: the first frame's facing, the range list, aiming and shooting at the first target,
// bending down through the IK chain and back, and being knocked off by tagged debris.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/defenders/NormalWallDummy.h"
#include "game/feedback/destroyMe.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "tests/game/defenders/DummiesFixture.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

// What an ally is built with.
struct Parts {
  // A flag set to false leaves that component out of the ally, so a test can show which steps
  // depend on it. The joint count matters just while ik is true.
  bool gun = true, body = true, range = true, ik = true;
  int joints = 1;
};

class WallDummiesTest : public EnemyTest {
 protected:
  // The pointers are taken while the ally is built; gun, body and spine stay null when the
  // matching part was left out. None of them notices the ally's removal, so a test that outlives
  // it has to watch a bl::Ref instead.
  struct Ally {
    WallDummies_Base* dummy;
    SpyGun* gun;
    bl::Rigidbody* body;
    bl::Animator* animator;  // disabled, so fired triggers stay set until read
    bl::Transform* spine;    // the chain's joint
  };

  // An ally of mass 4 standing at `at`; its chain: `joints` jointed bones, then a tip.
  Ally MakeAlly(const bl::Vec3& at, const Parts& parts = {}) {
    bl::GameObject& o = level->CreateObject("Wall Ally");
    // Kept inactive until every component and reference is in place, so that the ally wakes up
    // complete.
    o.SetActive(false);
    o.transform().SetPosition(at);
    bl::Rigidbody* body = nullptr;
    if (parts.body) {
      body = &o.AddComponent<bl::Rigidbody>();
      body->SetMass(4);
      o.AddComponent<bl::CapsuleCollider>().SetCenter({0, 1, 0});
    }
    if (parts.range) o.AddComponent<bl::SphereCollider>().SetTrigger(true);
    bl::GameObject& model = level->CreateObject("Model", &o.transform());
    auto& animator = model.AddComponent<bl::Animator>();
    animator.SetController(bl::MakeCharacterGraph());
    animator.SetEnabled(false);
    auto& dummy = o.AddComponent<NormalWallDummy>();
    dummy.animation = &model.AddComponent<CharacterAnimatorController>();
    dummy.rotFactor = bl::EulerToQuat({30, 0, 0});
    bl::Transform* spine = nullptr;
    if (parts.ik) {
      auto& ik = o.AddComponent<bl::IkSolver>();
      bl::Transform* parent = &model.transform();
      for (int i = 0; i < parts.joints; ++i) {
        bl::GameObject& bone = level->CreateObject("Bone " + std::to_string(i), parent);
        // The bones differ on purpose: bone 0 sits at 0.9 with no yaw, bone 1 at 1.0 with 10
        // degrees. A test can therefore tell which bone's frame a joint was given.
        bone.transform().SetLocalPosition({0, 0.9f + 0.1f * static_cast<float>(i), 0});
        bone.transform().SetLocalRotation(bl::EulerToQuat({0, 10.f * static_cast<float>(i), 0}));
        ik.AddSegment(bone.transform(), true);
        spine = &bone.transform();
        parent = spine;
      }
      bl::GameObject& tip = level->CreateObject("Tip", parent);
      tip.transform().SetLocalPosition({0, 0.6f, 0});
      ik.AddSegment(tip.transform(), false);
      dummy.iK = &ik;
    }
    SpyGun* gun = nullptr;
    if (parts.gun) {
      gun = &level->CreateObject("Gun", &o.transform()).AddComponent<SpyGun>();
      gun->fireRangeFactor = 9;
      dummy.currentGun = gun;
    }
    o.SetActive(true);
    return {&dummy, gun, body, &animator, spine};
  }

  // Passing canHit as false gives a monster that can be listed by an ally without being turned to
  // or shot at. The running number keeps the names apart.
  Enemy_Base& Target(const bl::Vec3& at, bool canHit = true) {
    Enemy_Base& m = Spawn(MakeMonster("M" + std::to_string(serial++), {.model = false, .anchor = false}), at);
    m.canHit = canHit;
    return m;
  }
  static bl::Collider& ColliderOf(const Enemy_Base& e) { return *e.gameObject().GetComponent<bl::Collider>(); }

  // A solid box carrying `tag`, for hits delivered by hand.
  bl::Collision HitBy(const std::string& tag) {
    // The collision is filled in by hand with the collider, object and transform, so a hit can be
    // delivered without waiting for the physics.
    bl::GameObject& o = level->CreateObject("Debris");
    o.SetTag(tag);
    bl::Collision c;
    c.collider = &o.AddComponent<bl::BoxCollider>();
    c.gameObject = &o;
    c.transform = &o.transform();
    return c;
  }

  // Degrees around the vertical axis, 0 along +z and growing toward +x: a forward of (-1, 0, 0)
  // gives -90, equal x and z give 45.
  static float Yaw(const WallDummies_Base& d) {
    const bl::Vec3 f = d.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  int serial = 0;
};

TEST_F(WallDummiesTest, OnItsFirstFrameItFreezesFacesTheOriginAndJoinsTheBattle) {
  LoadBattle();
  Ally a = MakeAlly({5, 3, 0});
  Frames(1);
  EXPECT_EQ(a.body->constraints(), bl::RigidbodyConstraints::FreezeAll);
  EXPECT_FLOAT_EQ(a.dummy->gameObject().GetComponent<bl::SphereCollider>()->radius(), 9) << "the gun's range";
  // From (5, 3, 0) to (0, 3, 0) the direction is (-1, 0, 0), a yaw of atan2(-1, 0) = -90 degrees.
  // Looking at the true origin would also tilt the ally downward, which the next check rules out.
  EXPECT_NEAR(Yaw(*a.dummy), -90, 1e-3) << "looks at (0, own y, 0)";
  EXPECT_NEAR(a.dummy->transform().forward().y, 0, 1e-5);
  EXPECT_EQ(game->allWallDummies, (std::vector<bl::Ref<WallDummies_Base>>{a.dummy}));
}

TEST_F(WallDummiesTest, ItShootsTheFirstTargetFacingItAndBendsDownUntilTheListEmpties) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0}, {.joints = 2});
  Frames(1);
  // Recorded after the first frame and before a target is listed, so it is the pose the ally must
  // come back to. The spine is bone 1 here, the last joint.
  const bl::Quat upright = a.spine->localRotation();
  Enemy_Base& m = Target({6, 0, 6});
  a.dummy->OnTriggerEnter(ColliderOf(m));
  Frames(1);
  ASSERT_EQ(a.gun->shots.size(), 1u);
  EXPECT_EQ(a.gun->shots[0].destination, &m.gameObject());
  EXPECT_TRUE(a.gun->shots[0].ignoreYpos);
  EXPECT_FALSE(a.gun->shots[0].shootingFromPlayer);
  // The ally is at (0, 3, 0) and the target at (6, 0, 6), so the turn is atan2(6, 6) = 45 degrees;
  // the height difference does not enter the yaw.
  EXPECT_NEAR(Yaw(*a.dummy), 45, 1e-3);
  EXPECT_TRUE(a.dummy->LookingDown());
  // Every joint gets the last joint's recorded frame, turned by rotFactor after it.
  const bl::Quat down = upright * bl::EulerToQuat({30, 0, 0});
  for (const bl::IkSegment& s : a.dummy->iK->chain)
    if (s.HasJoint()) {
      // Two unit quaternions with a dot product of 1 are the same rotation. The height of 1.0 is
      // bone 1's own; for bone 0, built at 0.9, it proves that the last joint's frame was copied
      // to it.
      EXPECT_NEAR(glm::dot(s.joint->defaultFrame.rotation, down), 1, 1e-5);
      EXPECT_NEAR(s.joint->bone->localPosition().y, 1.0f, 1e-5);
    }
  EXPECT_NEAR(glm::dot(a.spine->localRotation(), down), 1, 1e-5) << "the solver poses the bone from it";

  // Killing the target is enough: no trigger exit is delivered, so the ally itself has to drop the
  // dead monster from its list on the next frame.
  m.Health(0);
  Frames(1);
  EXPECT_TRUE(a.dummy->inSightEnemies.empty());
  EXPECT_FALSE(a.dummy->LookingDown()) << "straightens up the frame after its target died";
  EXPECT_NEAR(glm::dot(a.spine->localRotation(), upright), 1, 1e-5);
  EXPECT_EQ(a.gun->shots.size(), 1u);
}

TEST_F(WallDummiesTest, AFirstTargetThatCannotBeHitBlocksTheOnesBehindIt) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0});
  Frames(1);
  Enemy_Base& blocked = Target({5, 0, 5}, /*canHit*/ false);
  Enemy_Base& open = Target({-5, 0, 5});
  // The order of these two calls is the point of the test: the monster that cannot be hit becomes
  // the first entry, and the one that can be hit waits behind it.
  a.dummy->OnTriggerEnter(ColliderOf(blocked));
  a.dummy->OnTriggerEnter(ColliderOf(open));
  // Read rather than assumed, because an ally at x = z = 0 has no direction to the point (0, 3, 0)
  // it looks at on its first frame.
  const float yaw = Yaw(*a.dummy);
  Frames(3);
  EXPECT_TRUE(a.gun->shots.empty());
  EXPECT_FLOAT_EQ(Yaw(*a.dummy), yaw) << "no turn either";
  EXPECT_FALSE(a.dummy->LookingDown());
}

TEST_F(WallDummiesTest, TheRangeListsLivingMonstersPerColliderOnlyWhileTheBattleRuns) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0});
  Frames(1);
  Enemy_Base& m = Target({0, 0, 5}, false);
  Enemy_Base& dead = Target({0, 0, 6}, false);
  game->GameStarted = false;
  // No frame runs between here and the end of the test, so the list sizes follow from the calls
  // made by hand.
  a.dummy->OnTriggerEnter(ColliderOf(m));
  EXPECT_TRUE(a.dummy->inSightEnemies.empty()) << "ignored before the battle";
  game->GameStarted = true;
  dead.Health(0);
  a.dummy->OnTriggerEnter(ColliderOf(dead));
  a.dummy->OnTriggerEnter(ColliderOf(m));
  a.dummy->OnTriggerEnter(ColliderOf(m));
  EXPECT_EQ(a.dummy->inSightEnemies.size(), 2u) << "a monster entering with two colliders is listed twice";
  // The dead monster added nothing and the living one two entries. One exit takes away one of
  // them, so the monster stays listed while its other collider is still inside.
  a.dummy->OnTriggerExit(ColliderOf(m));
  EXPECT_EQ(a.dummy->inSightEnemies.size(), 1u);
}

TEST_F(WallDummiesTest, TaggedDebrisFreesItAndFlingsItWithTheImpulseDrawnXThenYThenZ) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0});
  Frames(1);
  // Listed directly, so the bend does not depend on the range trigger.
  a.dummy->inSightEnemies.emplace_back(&Target({0, 0, 4}));
  Frames(1);
  ASSERT_TRUE(a.dummy->LookingDown());
  // Read and thrown away: triggers fired while aiming and shooting must not show up in the later
  // check, which expects Die alone.
  Fired(*a.animator);

  a.dummy->OnCollisionEnter(HitBy("Untagged"));
  EXPECT_TRUE(a.dummy->IsAlive()) << "only the wall's debris knocks it off";

  bl::Random::Seed(99);
  // Separate declarators are evaluated left to right, which fixes the order x, y, z; function
  // arguments would not guarantee it. Seeding again makes the ally repeat the same three draws, so
  // nothing else may draw before the hit.
  const float x = bl::Random::Range(-50.f, 50.f), y = bl::Random::Range(0.f, 50.f / 3), z = bl::Random::Range(-50.f, 50.f);
  bl::Random::Seed(99);
  a.dummy->OnCollisionEnter(HitBy("WallDestructionCollision"));
  EXPECT_FALSE(a.dummy->IsAlive());
  EXPECT_EQ(a.body->constraints(), bl::RigidbodyConstraints::None);
  // The impulse lands at once on the body's mass before it drops to 0.5.
  const bl::Vec3 v = a.body->velocity();
  // The body was frozen at rest, so its velocity is the impulse over the mass of 4: a draw of 40
  // gives 10. Had the mass dropped to 0.5 first, it would be 80.
  EXPECT_NEAR(v.x, x / 4, 1e-4);
  EXPECT_NEAR(v.y, y / 4, 1e-4);
  EXPECT_NEAR(v.z, z / 4, 1e-4);
  EXPECT_FLOAT_EQ(a.body->mass(), 0.5f);
  EXPECT_FALSE(a.dummy->LookingDown()) << "straightened up";
  EXPECT_EQ(Fired(*a.animator), std::vector<std::string>{"Die"});
  const int shots = static_cast<int>(a.gun->shots.size());
  bl::GameObject* object = &a.dummy->gameObject();
  const bl::Ref<bl::GameObject> ref(object);
  // The gun goes with the ally: read its shots only while the ally is there.
  int lastShots = shots;
  // Three seconds are 180 frames at 60 per second, with two frames of tolerance. The cap of 400
  // ends the loop if the ally is never removed.
  const int frames = FramesWhile(
      [&] {
        if (!ref) return false;
        lastShots = static_cast<int>(a.gun->shots.size());
        return true;
      },
      400);
  EXPECT_NEAR(frames / 60.f, 3, 2.f / 60) << "removed 3 s later";
  EXPECT_EQ(lastShots, shots) << "a knocked-off ally no longer shoots";
  // The entry outlives the object it refers to, so code that walks this list must be ready for
  // references to removed allies.
  EXPECT_EQ(game->allWallDummies.size(), 1u) << "it stays listed";
}

TEST_F(WallDummiesTest, EveryTaggedHitDrawsANewImpulseWithinItsRanges) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0});
  Frames(1);
  // The first hit stays out of the measurement because it still acts on a mass of 4. From then on
  // the mass is 0.5, and a velocity change times 0.5 gives the impulse back.
  a.dummy->OnCollisionEnter(HitBy("WallDestructionCollision"));
  bl::Vec3 low{1e9f}, high{-1e9f};
  for (int i = 0; i < 300; ++i) {
    const bl::Vec3 before = a.body->velocity();
    a.dummy->OnCollisionEnter(HitBy("WallDestructionCollision"));
    const bl::Vec3 impulse = (a.body->velocity() - before) * 0.5f;
    low = glm::min(low, impulse);
    high = glm::max(high, impulse);
  }
  EXPECT_GE(low.x, -50.001f);
  EXPECT_LE(high.x, 50.001f);
  EXPECT_GE(low.y, -0.001f);
  EXPECT_LE(high.y, 50.f / 3 + 0.001f);
  EXPECT_GE(low.z, -50.001f);
  EXPECT_LE(high.z, 50.001f);
  // The outer checks bound the range, these show that it is used. With uniform draws one in ten
  // falls below -40, so 300 draws practically cannot all miss it.
  EXPECT_LT(low.x, -40);
  EXPECT_GT(high.x, 40);
  EXPECT_GT(high.y, 13) << "the upward draw spans its range, not that of x";
  EXPECT_LT(low.z, -40);
  std::vector<destroyMe*> timers;
  a.dummy->gameObject().GetComponents(timers);
  // No frame runs during the loop, so no timer can expire: one from the first hit and 300 from the
  // loop.
  EXPECT_EQ(timers.size(), 301u) << "each hit starts a removal timer";
}

TEST_F(WallDummiesTest, AFallingTaggedBodyKnocksItOffThroughThePhysics) {
  LoadBattle();
  Ally a = MakeAlly({0, 3, 0});
  Ally untouched = MakeAlly({6, 3, 0});
  auto drop = [&](const bl::Vec3& at, const std::string& tag) {
    bl::GameObject& o = level->CreateObject("Debris");
    o.SetTag(tag);
    o.transform().SetPosition(at);
    o.AddComponent<bl::Rigidbody>().SetVelocity({0, -4, 0});
    o.AddComponent<bl::BoxCollider>().SetSize(bl::Vec3(0.5f));
  };
  drop({0, 6, 0}, "WallDestructionCollision");
  // The second ally, six units away, gets the same blow from a body with another tag, so any
  // difference between the two comes from the tag alone.
  drop({6, 6, 0}, "Untagged");
  // FramesWhile reaches its cap of 120 when the ally is never hit, which fails here before the
  // later checks can mislead.
  ASSERT_LT(FramesWhile([&] { return a.dummy->IsAlive(); }, 120), 120);
  // Half a second lets the flung ally move visibly and ends well before its removal after 3 s, so
  // its pointer can still be used.
  Frames(30);
  EXPECT_TRUE(untouched.dummy->IsAlive());
  EXPECT_NEAR(glm::length(untouched.dummy->transform().position() - bl::Vec3{6, 3, 0}), 0, 1e-3) << "still frozen";
  EXPECT_GT(glm::length(a.dummy->transform().position() - bl::Vec3{0, 3, 0}), 0.1f) << "flung off";
}

TEST_F(WallDummiesTest, MissingPartsSkipTheirStepsOnly) {
  LoadBattle();
  // The gun, body and spine pointers of this ally are null; just its dummy and animator may be
  // used. With no range sphere, the target has to be listed directly.
  Ally bare = MakeAlly({0, 3, 0}, {.gun = false, .body = false, .range = false, .ik = false});
  Frames(1);
  bare.dummy->inSightEnemies.emplace_back(&Target({3, 0, 3}));
  Frames(1);
  EXPECT_TRUE(bare.dummy->LookingDown()) << "it still aims without a gun or a chain";
  EXPECT_NEAR(Yaw(*bare.dummy), 45, 1e-3);
  bare.dummy->OnCollisionEnter(HitBy("WallDestructionCollision"));
  EXPECT_FALSE(bare.dummy->IsAlive());
  EXPECT_EQ(Fired(*bare.animator), std::vector<std::string>{"Die"});
}

}  // namespace
}  // namespace gametest
