// The monster's life frame by frame: layers, collider, capsule warm-up and constraints, the chase
// with its rage, the attack start, wandering, and a level without a player.
#include <gtest/gtest.h>

#include "game/enemies/AllLayersTag.h"
#include "platform/core/Time.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using State = Enemy_Base::EnemyState;
using bl::RigidbodyConstraints;

// Constraints during the capsule's warm-up, with rotation still free; the set below replaces them
// when the normal radius comes back.
constexpr auto kYOnly = RigidbodyConstraints::FreezePositionY;
constexpr auto kWarm = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;

class EnemyStateTest : public EnemyTest {};

TEST_F(EnemyStateTest, ASpawnedMonsterEntersThenChasesOnLayer16AndAttacksOnLayer9) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  // The drawn chase time of 1.5 s includes the default 1 s of rage.
  Enemy_Base& m = Spawn(MakeMonster("Grunt", {.chaseTime = 1.5f}), {0, 0, 10});

  // Created: entering on layer 15, collider off, the enlarged capsule, only the height frozen.
  EXPECT_EQ(m.CurrentState(), State::Entry);
  EXPECT_EQ(Layer(m), AllLayersTag::NewEnemyTempLayer);
  EXPECT_FALSE(Capsule(m).IsEnabled());
  // Four times the template's radius of 0.5.
  EXPECT_FLOAT_EQ(Capsule(m).radius(), 2);
  EXPECT_EQ(Body(m).constraints(), kYOnly);
  EXPECT_EQ(m.Health(), 100);

  Frames(1);
  EXPECT_FLOAT_EQ(Capsule(m).radius(), 2) << "still warming up after the first frame";
  EXPECT_EQ(Layer(m), AllLayersTag::NewEnemyTempLayer);
  Frames(1);
  EXPECT_FLOAT_EQ(Capsule(m).radius(), 0.5f);
  // -1 marks that the stored radius has been put back and the warm-up is over.
  EXPECT_FLOAT_EQ(m.StartColliderRadius(), -1);
  EXPECT_EQ(Body(m).constraints(), kWarm);
  Frames(30);
  EXPECT_EQ(m.CurrentState(), State::Entry) << "only the entry event sets it off";
  EXPECT_EQ(Layer(m), AllLayersTag::NewEnemyTempLayer);

  m.StartChasePlayer();
  EXPECT_TRUE(Capsule(m).IsEnabled());
  EXPECT_TRUE(m.canHit);
  EXPECT_EQ(Layer(m), AllLayersTag::NewEnemyTempLayer) << "16 comes with the first chase frame";
  Frames(1);
  EXPECT_EQ(m.CurrentState(), State::Chase);
  EXPECT_EQ(Layer(m), AllLayersTag::EnemyInChaseLayer);

  // No wall anywhere: the attack's target choice fails and a new chase begins at once, but the
  // frame of the attack start still ends on layer 9.
  float previous = m.CurrentActionTime();
  bool restarted = false;
  for (int i = 0; i < 200 && !restarted; ++i) {
    Frames(1);
    // The action time only runs down during a chase, so a rise means that a new one was drawn. The
    // state cannot show this, because it reads Chase both before and after the failed attack.
    restarted = m.CurrentActionTime() > previous;
    previous = m.CurrentActionTime();
    if (!restarted) {
      ASSERT_EQ(Layer(m), AllLayersTag::EnemyInChaseLayer);
    }
  }
  ASSERT_TRUE(restarted);
  EXPECT_EQ(m.CurrentState(), State::Chase);
  EXPECT_EQ(Layer(m), AllLayersTag::EnemyLayer) << "the attack started this frame";
  // No wall was chosen, so the target position is still zero.
  EXPECT_TRUE(bl::IsNearlyZero(m.MainWallTargetPos()));
  Frames(1);
  EXPECT_EQ(Layer(m), AllLayersTag::EnemyInChaseLayer);

  m.Health(0);
  for (int i = 0; i < 5; ++i) {
    // Puts the wrong layer back before each frame, so the check proves that a dead monster sets
    // its layer anew each time.
    m.gameObject().SetLayer(AllLayersTag::EnemyInChaseLayer);
    Frames(1);
    EXPECT_EQ(Layer(m), AllLayersTag::EnemyLayer) << "every frame once dead";
  }
}

TEST_F(EnemyStateTest, ASplitBornMonsterChasesAtOnceWithTheEnlargedCapsuleForTwoFrames) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  Enemy_Base& child = MakeMonster("Child");
  Enemy_Base& parent = Spawn(MakeMonster("Parent", {}, {&child}), {0, 0, 10});
  parent.StartChasePlayer();
  // Takes the parent through its own warm-up before it dies, so the enlarged capsule seen below
  // belongs to the child.
  Frames(3);
  parent.Health(0);
  ASSERT_EQ(parent.CurrentState(), State::Dead);
  // Called directly, with no frame afterwards, so the child can be examined just as it was
  // created.
  parent.DuplicateAfterDie();
  std::vector<Enemy_Base*> born;
  for (Enemy_Base* e : LiveMonsters())
    if (e != &parent) born.push_back(e);
  ASSERT_EQ(born.size(), 1u);
  Enemy_Base& b = *born[0];

  EXPECT_EQ(b.CurrentState(), State::Chase);
  EXPECT_TRUE(Capsule(b).IsEnabled());
  EXPECT_FLOAT_EQ(Capsule(b).radius(), 2);
  EXPECT_EQ(Layer(b), AllLayersTag::NewEnemyTempLayer);
  EXPECT_EQ(Body(b).constraints(), kYOnly);
  Frames(1);
  // The layer changes with the first frame and the capsule with the second, so for one frame the
  // child is on layer 16 with the large radius.
  EXPECT_EQ(Layer(b), AllLayersTag::EnemyInChaseLayer);
  EXPECT_FLOAT_EQ(Capsule(b).radius(), 2);
  Frames(1);
  EXPECT_FLOAT_EQ(Capsule(b).radius(), 0.5f);
  EXPECT_EQ(Body(b).constraints(), kWarm);
}

TEST_F(EnemyStateTest, AChaseRagesOnTheSpotThenWalksAtTheChaseSpeedUntilItsTimeIsUp) {
  LoadBattle();
  MakePlayer({0, 0, -40});
  Enemy_Base& m = Spawn(MakeMonster("Grunt", {.chaseSpeedFactor = 3, .rageTime = 1, .chaseTime = 4}), {0, 0, 10});
  Frames(2);
  m.StartChasePlayer();
  const double start = bl::Time::Now();
  Frames(30);  // half a second of rage
  EXPECT_EQ(m.animation->MovementState(), CharacterAnimatorController::MovementAniamtionState::Rage);
  // The monster already counts as chasing while it rages, so the state alone would not show that
  // it stands still.
  EXPECT_NEAR(m.transform().position().z, 10, 1e-3) << "no step while raging";
  FramesWhile([&] { return bl::Time::Now() - start < 2.5; });
  EXPECT_EQ(m.animation->MovementState(), CharacterAnimatorController::MovementAniamtionState::Walk);
  EXPECT_NEAR(glm::length(Body(m).velocity()), 3, 1e-3);
  EXPECT_LT(Body(m).velocity().z, 0) << "toward the player";
  // At 2.5 s it has walked for 1.5 s, about 4.5 units at speed 3. The check asks for 3.6, which
  // leaves room for the start of the walk.
  EXPECT_LT(m.transform().position().z, 10 - 3 * 1.2f);
  // Without a wall the attack hands straight back to a chase, so the state may never be seen to
  // change. A freshly drawn 4 s lifts the action time above 3.9 and ends the loop in that case.
  FramesWhile([&] { return m.CurrentState() == State::Chase && m.CurrentActionTime() < 3.9f; }, 300);
  EXPECT_NEAR(bl::Time::Now() - start, 4, 0.05) << "the attack starts when the drawn time is up";
}

TEST_F(EnemyStateTest, WanderingPicksAWallEveryThreeSecondsAndOutlastsDeath) {
  LoadBattle();
  MakePlayer({0, 0, -40});
  Wall& wall = MakeWall({20, 1, 0}, {1, 2, 6});
  // A wall joins the battle on its first frame; before that GoAway would have none to pick.
  Frames(1);
  Enemy_Base& m = Spawn(MakeMonster("Grunt", {.chaseSpeedFactor = 4}), {0, 0, 0});
  Frames(2);
  m.GoAway();
  EXPECT_EQ(m.CurrentState(), State::MoveAround);
  EXPECT_EQ(m.TargetWall(), &wall);
  EXPECT_FLOAT_EQ(m.CurrentActionTime(), 3);
  Frames(10);
  // The wall lies along positive x, and the wandering speed is the chase factor of 4.
  EXPECT_GT(Body(m).velocity().x, 3.9f);
  // After ten frames about 2.83 s are left, so the loop runs until the next draw sets the time
  // back to 3.
  FramesWhile([&] { return m.CurrentActionTime() < 2.9f; }, 400);
  EXPECT_EQ(m.TargetWall(), &wall) << "the only wall, drawn again";

  m.StartChasePlayer();
  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::MoveAround) << "nothing leaves the wandering";
  m.Health(0);
  Frames(5);
  // With the state unchanged by death, code that needs to know whether a monster lives cannot rely
  // on State::Dead.
  EXPECT_EQ(m.CurrentState(), State::MoveAround) << "a death while wandering keeps MoveAround";
  EXPECT_TRUE(bl::IsNearlyZero(Body(m).velocity())) << "dead monsters do not move";
  // Some of the 3 s has passed by now, so a GoAway that took effect would show as a jump back to
  // 3.
  const float t = m.CurrentActionTime();
  m.GoAway();
  EXPECT_FLOAT_EQ(m.CurrentActionTime(), t) << "GoAway on a dead monster changes nothing";
}

TEST_F(EnemyStateTest, WithoutAPlayerTheMonsterIdlesUntilOneExists) {
  LoadBattle();
  Enemy_Base& m = Spawn(MakeMonster("Grunt"), {0, 0, 10});
  Frames(2);
  m.StartChasePlayer();
  EXPECT_EQ(m.CurrentState(), State::Idle);
  // With neither player nor wall, a failed attack asks for a chase and a failed chase could ask
  // for an attack; ending in Idle breaks that circle.
  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::Idle) << "attack and chase no longer hand over to each other";
  Frames(30);
  EXPECT_EQ(m.CurrentState(), State::Idle);
  EXPECT_TRUE(bl::IsNearlyZero(Body(m).velocity()));

  MakePlayer({0, 0, -20});
  // Nobody calls StartChasePlayer again: the idle monster finds the player by itself within one
  // frame.
  Frames(1);
  EXPECT_EQ(m.CurrentState(), State::Chase);
}

}  // namespace
}  // namespace gametest
