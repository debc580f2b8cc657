// Field allies: the taxicab-nearest target, the hunt and the flight with its timer, the range
// list, shooting only while chasing, and a death that happens once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/defenders/NormalFieldDummy.h"
#include "tests/game/defenders/DummiesFixture.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using DummyState = FieldDummyState;

// Builds small field allies and monsters by hand, steps the battle a few frames and reads the
// outcome from the ally's state, heading, velocity, triggers and recorded shots. Each test calls
// LoadBattle before it creates anything. The spy gun's readiness is the main switch: ready lets an
// ally hunt, not ready with a monster in range makes it flee. Range entries are mostly delivered
// by calling OnTriggerEnter directly, so a test decides the order and number of them.
class FieldDummiesTest : public EnemyTest {
 protected:
  struct Ally {
    FieldDummies_Base* dummy;
    SpyGun* gun;
    bl::Rigidbody* body;
    bl::Animator* animator;  // disabled, so fired triggers stay set until read
  };

  Ally MakeAlly(const bl::Vec3& at, bool withGun = true) {
    bl::GameObject& o = level->CreateObject("Field Ally");
    // Kept inactive until the gun, animation and colliders are in place, so the ally never starts
    // up half built.
    o.SetActive(false);
    o.transform().SetPosition(at);
    auto& body = o.AddComponent<bl::Rigidbody>();
    body.SetUseGravity(false);
    o.AddComponent<bl::CapsuleCollider>().SetCenter({0, 1, 0});
    // The trigger sphere is the range and the capsule is the solid part. The death test relies on
    // there being exactly one of each.
    o.AddComponent<bl::SphereCollider>().SetTrigger(true);
    bl::GameObject& model = level->CreateObject("Model", &o.transform());
    auto& animator = model.AddComponent<bl::Animator>();
    animator.SetController(bl::MakeCharacterGraph());
    animator.SetEnabled(false);
    auto& dummy = o.AddComponent<NormalFieldDummy>();
    dummy.animation = &model.AddComponent<CharacterAnimatorController>();
    SpyGun* gun = nullptr;
    if (withGun) {
      gun = &level->CreateObject("Gun", &o.transform()).AddComponent<SpyGun>();
      // With these factors the range radius becomes 7 and the speed 5 x 1 = 5, the numbers the
      // tests expect.
      gun->fireRangeFactor = 7;
      gun->moveSpeedFactor = 1;
      dummy.currentGun = gun;
    }
    o.SetActive(true);
    return {&dummy, gun, &body, &animator};
  }

  // A monster standing still (it never leaves its entrance) at `at`.
  Enemy_Base& Monster(const bl::Vec3& at) {
    return Spawn(MakeMonster("M" + std::to_string(serial++), {.body = false, .model = false, .anchor = false}), at);
  }

  static bl::Vec3 Heading(const FieldDummies_Base& d) { return d.transform().forward(); }
  static bl::Collider& RangeOf(const Enemy_Base& e) { return *e.gameObject().GetComponent<bl::Collider>(); }

  int serial = 0;
};

TEST_F(FieldDummiesTest, ItHuntsTheTaxicabNearestLivingMonsterTheFirstListedOfEquals) {
  LoadBattle();
  struct Case {
    const char* what;
    std::vector<bl::Vec3> monsters;
    std::vector<int> dead;
    int chosen;
  };
  // Distances are |x| + |z|. The tie case is the one that rules out straight-line distance: all
  // three sums are 8, though (-4, 0, 4) is only about 5.7 away in a straight line. In the height
  // case 6 beats 7 although that monster is 40 up, and in the last case the nearer monster, at 2,
  // is dead, so the one at 9 is hunted.
  const Case cases[] = {
      {"3 + 4 = 7 beats 7.5 straight ahead", {{0, 0, 7.5f}, {3, 0, 4}}, {}, 1},
      {"height does not count", {{0, 40, 6}, {0, 0, 7}}, {}, 0},
      {"a tie goes to the first listed", {{8, 0, 0}, {0, 0, -8}, {-4, 0, 4}}, {}, 0},
      {"the dead are skipped", {{1, 0, 1}, {0, 0, 9}}, {0}, 1},
  };
  for (const Case& c : cases) {
    // Emptied so that the indices in dead and chosen refer to this case's monsters alone.
    game->allEnemies.clear();
    std::vector<Enemy_Base*> ms;
    for (const bl::Vec3& at : c.monsters) ms.push_back(&Monster(at));
    for (int i : c.dead) ms[static_cast<size_t>(i)]->Health(0);
    Ally a = MakeAlly({0, 0, 0});
    Frames(1);
    const bl::Vec3 want = ms[static_cast<size_t>(c.chosen)]->transform().position();
    // The height is removed before normalizing because the ally turns in the ground plane only;
    // one of the targets is at y = 40.
    const bl::Vec3 toward = glm::normalize(bl::Vec3{want.x, 0, want.z});
    EXPECT_EQ(a.dummy->CurrentState(), DummyState::ChasingEnemy) << c.what;
    EXPECT_NEAR(glm::dot(Heading(*a.dummy), toward), 1, 1e-4) << c.what;
    EXPECT_NEAR(glm::length(a.body->velocity()), 5, 1e-3) << c.what << ": movementSpeed x moveSpeedFactor";
    EXPECT_FLOAT_EQ(a.body->velocity().y, 0);
    bl::Destroy(a.dummy->gameObject());
    for (Enemy_Base* m : ms) bl::Destroy(m->gameObject());
    // Destruction takes effect at the end of a frame, so this frame clears the old ally and
    // monsters before the next case.
    Frames(1);
  }
}

TEST_F(FieldDummiesTest, TheAimIsAHundredTimesTheOffsetTakenAsAWorldPoint) {
  LoadBattle();
  Monster({10, 0, 0});
  Ally a = MakeAlly({0, 0, 5});
  a.gun->moveSpeedFactor = 1.5f;
  Frames(1);
  // The point (1000, y, -500), seen from (0, 5): not quite the monster's direction (10, -5).
  const bl::Vec3 expected = glm::normalize(bl::Vec3{1000, 0, -505});
  EXPECT_NEAR(glm::dot(Heading(*a.dummy), expected), 1, 1e-5);
  EXPECT_NEAR(glm::length(a.body->velocity()), 7.5f, 1e-3);
}

TEST_F(FieldDummiesTest, WithoutALivingMonsterAHunterIdlesAndKeepsItsVelocity) {
  LoadBattle();
  Ally a = MakeAlly({2, 0, 2});
  // A velocity the ally would not choose itself, so that any write to it by the idle branch would
  // show.
  a.body->SetVelocity({1, 0, 0});
  Frames(1);
  EXPECT_EQ(Fired(*a.animator), std::vector<std::string>{"Idle"});
  EXPECT_NEAR(a.body->velocity().x, 1, 1e-4);
}

TEST_F(FieldDummiesTest, ANotReadyGunWithAMonsterInRangeMakesItFleeForTwoSecondsAfterTheLastSuchFrame) {
  LoadBattle();
  Enemy_Base& m = Spawn(MakeMonster("M", {.model = false, .anchor = false}), {0, 0, 4});
  Ally a = MakeAlly({0, 0, 0});
  Frames(1);
  a.dummy->OnTriggerEnter(RangeOf(m));
  Frames(1);
  ASSERT_EQ(a.dummy->CurrentState(), DummyState::ChasingEnemy);
  EXPECT_EQ(a.gun->shots.size(), 1u) << "a hunter shoots the first monster in range";
  EXPECT_EQ(a.gun->shots[0].destination, &m.gameObject());
  EXPECT_TRUE(a.gun->shots[0].ignoreYpos);
  EXPECT_FALSE(a.gun->shots[0].shootingFromPlayer);

  a.gun->readyToFire = false;
  Frames(1);
  EXPECT_EQ(a.dummy->CurrentState(), DummyState::Running);
  EXPECT_NEAR(glm::dot(Heading(*a.dummy), bl::Vec3{0, 0, -1}), 1, 1e-4) << "straight away from the monster";
  EXPECT_NEAR(a.body->velocity().z, -5, 1e-3);
  // With the frame above this makes 30 not-ready frames, each of which sets the flight timer back
  // to its full 2 s.
  Frames(29);  // half a second of not being ready
  a.gun->readyToFire = true;
  a.gun->shots.clear();
  // Ready again: it keeps fleeing, and shooting nothing, until 2 s after the last not-ready frame.
  const int fleeing = FramesWhile([&] { return a.dummy->CurrentState() == DummyState::Running; }, 400);
  // Counted from the last not-ready frame. A timer started by the first one would leave only about
  // 1.5 s here, far outside the margin of one and a half frames.
  EXPECT_NEAR(fleeing * bl::test::kFrameDelta, 2.f, 1.5f * bl::test::kFrameDelta);
  EXPECT_EQ(a.dummy->CurrentState(), DummyState::ChasingEnemy);
  EXPECT_LE(a.gun->shots.size(), 1u) << "only the frame it turned back may shoot";
  EXPECT_GT(glm::dot(Heading(*a.dummy), bl::Vec3{0, 0, 1}), 0.99f) << "hunting again";
}

TEST_F(FieldDummiesTest, NotReadyWithNobodyInRangeItIdlesOnceTheFlightIsOver) {
  LoadBattle();
  // At 20 the monster is alive but well outside the range of 7, so there is nobody to flee from
  // and no flight begins.
  Monster({0, 0, 20});
  Ally a = MakeAlly({0, 0, 0});
  a.gun->readyToFire = false;
  Frames(1);
  EXPECT_EQ(a.dummy->CurrentState(), DummyState::Idle);
  EXPECT_TRUE(a.gun->shots.empty());
}

TEST_F(FieldDummiesTest, TheRangeListsLivingMonstersOnlyDuringTheBattle) {
  LoadBattle();
  Enemy_Base& m = Spawn(MakeMonster("M", {.model = false, .anchor = false}), {0, 0, 4});
  Enemy_Base& dead = Spawn(MakeMonster("Dead", {.model = false, .anchor = false}), {0, 0, 5});
  Ally a = MakeAlly({0, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(a.dummy->gameObject().GetComponent<bl::SphereCollider>()->radius(), 7) << "the gun's range";
  game->GameStarted = false;
  a.dummy->OnTriggerEnter(RangeOf(m));
  EXPECT_TRUE(a.dummy->inSightEnemies.empty()) << "ignored before the battle";
  game->GameStarted = true;
  dead.Health(0);
  a.dummy->OnTriggerEnter(RangeOf(dead));
  a.dummy->OnTriggerEnter(RangeOf(m));
  a.dummy->OnTriggerEnter(RangeOf(m));
  // Both entries are the same living monster, since the dead one was refused on entering.
  // Duplicates are kept because each collider that enters must be matched by one that leaves.
  EXPECT_EQ(a.dummy->inSightEnemies.size(), 2u) << "listed once per entering collider";
  // An exit takes out one entry, not all of that monster's, so the count goes from 2 to 1.
  a.dummy->OnTriggerExit(RangeOf(m));
  EXPECT_EQ(a.dummy->inSightEnemies.size(), 1u);
  m.Health(0);
  Frames(1);
  EXPECT_TRUE(a.dummy->inSightEnemies.empty()) << "the dead are dropped the next frame";
}

TEST_F(FieldDummiesTest, ItDiesOnceItsSolidCollidersGoAndItStopsActing) {
  LoadBattle();
  Ally a = MakeAlly({0, 0, 0});
  Frames(1);
  ASSERT_EQ(game->allFieldDummies.size(), 1u);
  // Throws away the triggers of the first frame, so that the next reading holds only what Die
  // sets.
  Fired(*a.animator);
  a.dummy->Die();
  EXPECT_EQ(Fired(*a.animator), std::vector<std::string>{"Die"});
  EXPECT_TRUE(game->allFieldDummies.empty());
  EXPECT_TRUE(a.body->isKinematic());
  // Listed again by hand: a second Die that did its work would take the ally off once more, so a
  // count that stays at 1 shows it returned early.
  game->allFieldDummies.emplace_back(a.dummy);
  a.dummy->Die();  // a second monster touching it in the same step
  EXPECT_EQ(Fired(*a.animator), std::vector<std::string>{}) << "the death animation is not restarted";
  EXPECT_EQ(game->allFieldDummies.size(), 1u);
  // The solid collider is still attached until the end of the frame in which it was destroyed.
  Frames(1);
  std::vector<bl::Collider*> left;
  a.dummy->gameObject().GetComponents(left);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0]->isTrigger()) << "the range stays";
  // Close enough for a living ally to hunt it at once, which makes the silence of the triggers
  // meaningful.
  Monster({0, 0, 3});
  Frames(5);
  EXPECT_EQ(Fired(*a.animator), std::vector<std::string>{}) << "a dead ally does nothing";
}

TEST_F(FieldDummiesTest, WithoutAGunItStandsAndAStateWriteWaitsForTheFlight) {
  LoadBattle();
  Monster({0, 0, 5});
  Ally bare = MakeAlly({3, 0, 0}, /*withGun*/ false);
  Frames(2);
  EXPECT_EQ(bare.dummy->CurrentState(), DummyState::Idle) << "without a gun it stands";
  EXPECT_FLOAT_EQ(glm::length(bare.body->velocity()), 0);

  // Writing Running starts the 2 s timer. No frame passes before the next write, so the flight is
  // still running when ChasingEnemy is refused.
  bare.dummy->CurrentState(DummyState::Running);
  EXPECT_FLOAT_EQ(bare.dummy->RunAwayTimeRemaining(), 2);
  bare.dummy->CurrentState(DummyState::ChasingEnemy);
  EXPECT_EQ(bare.dummy->CurrentState(), DummyState::Running) << "ignored while the flight runs";
}

}  // namespace
}  // namespace gametest
