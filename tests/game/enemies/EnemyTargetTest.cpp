// Choosing the wall point, the path line on the anchor, and the run at the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/enemies/AllLayersTag.h"
#include "game/feedback/Mox_CameraShack.h"
#include "platform/core/Time.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using State = Enemy_Base::EnemyState;

class EnemyTargetTest : public EnemyTest {
 protected:
  // A monster at `at` that has finished its warm-up and is chasing.
  Enemy_Base& Chasing(const bl::Vec3& at, MonsterSpec spec = {}) {
    // The running number gives each template its own name: M0, then M1.
    Enemy_Base& m = Spawn(MakeMonster("M" + std::to_string(serial++), spec), at);
    Frames(2);
    m.StartChasePlayer();
    return m;
  }
  int serial = 0;
};

TEST_F(EnemyTargetTest, TheTargetIsWhereTheRayTowardThePlayerEntersTheWallAndThePathLineRunsThere) {
  LoadBattle();
  // The wall is 1 deep and centred on z = 0, so the face toward the monster is at z = 0.5, where
  // the ray should enter.
  MakeWall({0, 1, 0}, {10, 2, 1});
  MakePlayer({0, 0, -10});
  Enemy_Base& m = Chasing({0, 0, 10}, {.rageTime = 1});
  Frames(1);
  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::Moving);
  EXPECT_NEAR(m.MainWallTargetPos().x, 0, 1e-3);
  EXPECT_NEAR(m.MainWallTargetPos().z, 0.5f, 1e-3);
  EXPECT_EQ(m.SelectTargetIndex(), 0);
  EXPECT_EQ(Layer(m), AllLayersTag::EnemyLayer);

  ASSERT_EQ(LinesOn(m), 1);
  bl::LineRenderer& line = *m.PathLine();
  const bl::Vec3 anchor = m.pathRendererParent->transform().position();
  ASSERT_EQ(line.positionCount(), 2);
  EXPECT_NEAR(glm::length(line.GetPosition(0) - anchor), 0, 1e-4);
  EXPECT_NEAR(line.GetPosition(1).z, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(line.GetPosition(1).y, anchor.y) << "level at the anchor's height";
  EXPECT_EQ(line.textureMode, bl::LineTextureMode::Tile);
  EXPECT_EQ(line.alignment, bl::LineAlignment::TransformZ);
  EXPECT_EQ(line.sortingOrder, 10);
  EXPECT_EQ(line.material(), m.pathLineRendererMaterial);
  // A quaternion and its negative are the same rotation, so the absolute dot product is held
  // against 1.
  EXPECT_NEAR(std::abs(glm::dot(m.pathRendererParent->transform().localRotation(), bl::EulerToQuat({100, 0, 0}))), 1,
              1e-5);

  // The rage and the line last rageTime; then the run.
  const double start = bl::Time::Now();
  FramesWhile([&] { return LinesOn(m) == 1; }, 200);
  EXPECT_NEAR(bl::Time::Now() - start, 1, 0.05);
  EXPECT_NEAR(std::abs(glm::dot(m.pathRendererParent->transform().rotation(), bl::EulerToQuat({1, 0, 0}))), 1, 1e-5);
  Frames(2);
  EXPECT_LT(Body(m).velocity().z, -9) << "running at the wall";
}

// Two decoys lie across the ray, each lacking one thing a target needs: the first has a Wall but
// not the wall layer, the second has its collider on the wall layer but its Wall on the parent.
// Both must be on the object that is hit, or the attack ends in a new chase with a zero target.
TEST_F(EnemyTargetTest, AMissCastsAgainAndFallsBackToAChase) {
  LoadBattle();
  MakePlayer({0, 0, -10});
  bl::GameObject& elsewhere = level->CreateObject("Not a wall layer");
  elsewhere.transform().SetPosition({0, 1, 0});
  elsewhere.AddComponent<bl::BoxCollider>().SetSize({10, 2, 1});
  elsewhere.AddComponent<Wall>();
  bl::GameObject& parentWall = level->CreateObject("Wall on a parent");
  parentWall.SetLayer(content::layers::Wall);
  parentWall.AddComponent<Wall>();
  bl::GameObject& face = level->CreateObject("Face", &parentWall.transform());
  face.SetLayer(content::layers::Wall);
  face.transform().SetPosition({0, 1, -3});
  face.AddComponent<bl::BoxCollider>().SetSize({10, 2, 1});
  Enemy_Base& m = Chasing({0, 0, 10});
  Frames(1);

  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::Chase);
  EXPECT_TRUE(bl::IsNearlyZero(m.MainWallTargetPos()));
  EXPECT_EQ(m.SelectTargetIndex(), 0);
  EXPECT_EQ(LinesOn(m), 0);
  EXPECT_FLOAT_EQ(m.CurrentActionTime(), m.ActiveChaseTime()) << "a fresh chase";

  // The player straight above gives no direction at all.
  MakeWall({0, 1, 0}, {10, 2, 1});
  // A proper wall now exists, so only the missing direction can fail the attack: without height,
  // the offset (0, 5, 0) is a zero vector that cannot be normalised.
  PlayerControl::instance->transform().SetPosition(m.transform().position() + bl::Vec3(0, 5, 0));
  Frames(1);
  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::Chase);
  EXPECT_EQ(m.SelectTargetIndex(), 0);
}

TEST_F(EnemyTargetTest, StartPointsAreAveragedSkippingAbsentOnesAndWithoutAnyTheMonsterIsTheOrigin) {
  LoadBattle();
  MakeWall({0, 1, 0}, {40, 2, 1});
  MakePlayer({0, 0, -10});
  Enemy_Base& m = Chasing({0, 0, 10}, {.rayStarts = 0});
  bl::GameObject& left = level->CreateObject("Left");
  left.transform().SetPosition({-4, 0.5f, 10});
  bl::GameObject& right = level->CreateObject("Right");
  right.transform().SetPosition({8, 0.5f, 10});
  bl::GameObject& gone = level->CreateObject("Gone");
  // The points at x = -4 and x = 8 average to 2; counting the destroyed one as zero would give 4 /
  // 3. The hit keeps x = 2, so the ray runs parallel to the line from monster to player; aimed at
  // the player from the averaged point it would enter near x = 1.05.
  m.raycastStartPoses = {&left, &gone, &right};
  bl::Destroy(gone);
  Frames(1);
  EXPECT_NEAR(m.SelectTarget().x, 2, 1e-3) << "the ray starts between the two present points";

  m.raycastStartPoses.clear();
  EXPECT_NEAR(m.SelectTarget().x, 0, 1e-3);
  EXPECT_NEAR(m.SelectTarget().z, 0.5f, 1e-3);
}

TEST_F(EnemyTargetTest, WithoutAnAnchorTheTargetStillComesButNoLine) {
  LoadBattle();
  MakeWall({0, 1, 0}, {10, 2, 1});
  MakePlayer({0, 0, -10});
  Enemy_Base& m = Chasing({0, 0, 10}, {.anchor = false});
  Frames(1);
  m.StartAttack();
  EXPECT_EQ(m.CurrentState(), State::Moving);
  EXPECT_NEAR(m.MainWallTargetPos().z, 0.5f, 1e-3);
  EXPECT_EQ(m.PathLine(), nullptr);
  Frames(120);  // no material either: its scroll is skipped
  EXPECT_NE(m.CurrentState(), State::Moving) << "it ran and hit the wall";
}

TEST_F(EnemyTargetTest, AStunDuringTheRageRemovesTheLineAtOnceAndARestartedAttackKeepsOne) {
  LoadBattle();
  MakeWall({0, 1, 0}, {10, 2, 1});
  MakePlayer({0, 0, -10});
  Enemy_Base& m = Chasing({0, 0, 10}, {.stunCount = 4, .rageTime = 1});
  Frames(1);
  m.StartAttack();
  Frames(10);
  m.StartAttack();  // as a contact with the player during the rage does
  EXPECT_EQ(LinesOn(m), 1) << "the earlier line went first";
  Frames(1);
  EXPECT_EQ(LinesOn(m), 1);
  // By the end 61 frames have passed since the first attack and 51 since the second. A removal
  // still pending from the first, due after about 60, would have taken the new line.
  Frames(50);
  EXPECT_EQ(LinesOn(m), 1) << "the restarted line lasts a whole rage";
  // The stun acts inside this call, so everything is checked without another frame.
  m.Health(70);  // crosses a stun step
  EXPECT_EQ(m.CurrentState(), State::Stuned);
  EXPECT_EQ(LinesOn(m), 0);
  EXPECT_EQ(m.PathLine(), nullptr);
}

// Adds a wall of 500 health and a main camera shaker, so a run can be followed into damage, stun
// and shake.
class WallRunTest : public EnemyTargetTest {
 protected:
  WallRunTest() {
    LoadBattle();
    bl::GameObject& cameraObject = level->CreateObject("Battle Camera");
    cameraObject.SetActive(false);
    cameraObject.AddComponent<bl::VirtualCamera>();
    shaker = &cameraObject.AddComponent<Mox_CameraShack>();
    shaker->isMainCameraShake = true;
    cameraObject.SetActive(true);
    wall = &MakeWall({0, 1, 0}, {10, 2, 1}, 500);
    MakePlayer({0, 0, -10});
  }
  Mox_CameraShack* shaker = nullptr;
  Wall* wall = nullptr;
};

TEST_F(WallRunTest, ARunDamagesTheWallOnceStunsOnceAndShakesTheCamera) {
  Enemy_Base& m = Chasing({0, 0, 6}, {.damageAmount = 40, .stunTimeMax = 0.5f, .rageTime = 0.2f, .chaseTime = 0.3f});
  ASSERT_EQ(Mox_CameraShack::instance(), shaker);
  int stuns = 0;
  int hits = 0;
  int health = wall->Health();
  State previous = m.CurrentState();
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    if (m.CurrentState() == State::Stuned && previous != State::Stuned) ++stuns;
    if (wall->Health() != health) {
      ++hits;
      health = wall->Health();
      EXPECT_TRUE(shaker->IsCameraShaking());
    }
    previous = m.CurrentState();
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(stuns, 1) << "later runs reach the same wall again and do no damage";
  EXPECT_EQ(wall->Health(), 460);
  EXPECT_EQ(m.TempLastHitedWall(), wall);
}

// A run that reaches the wall damaged last once held the monster pressing on it for good: with the
// gunner out of everyone's reach behind the wall, the level could never end.
TEST_F(WallRunTest, ARunAtTheWallDamagedLastEndsInANewChaseThatGoesOnToTheGunner) {
  Enemy_Base& m = Chasing({0, 0, 6}, {.damageAmount = 40, .stunTimeMax = 0.5f, .rageTime = 0.2f, .chaseTime = 0.5f});
  float longestRun = 0, run = 0;
  bool passed = false, knockedBack = false;
  for (int i = 0; i < 60 * 30 && !passed; ++i) {
    Frames(1);
    if (!knockedBack && m.TempLastHitedWall() && m.CurrentState() == State::Chase) {
      m.transform().SetPosition({0, 0, 4});  // as a blast's push does: its next run starts short of the wall
      knockedBack = true;
    }
    run = m.CurrentState() == State::Moving ? run + bl::Time::DeltaTime() : 0;
    longestRun = std::max(longestRun, run);
    passed = m.transform().position().z < -1;
  }
  EXPECT_EQ(wall->Health(), 460) << "the wall is damaged once";
  EXPECT_LT(longestRun, 2.f) << "no run presses on against the wall";
  EXPECT_TRUE(passed) << "a chase walks through the wall toward the gunner";
}

TEST_F(WallRunTest, ARunBegunWhileTouchingTheWallRegistersAtOnce) {
  struct Case {
    const char* what;
    int layerBefore;
  };
  // Chasing, the monster walks through walls and may stand inside one when its attack starts; or
  // it may already be on the attack layer while touching, so that no new contact is reported.
  for (const Case c : {Case{"from the chase layer", AllLayersTag::EnemyInChaseLayer},
                       Case{"already on the attack layer", AllLayersTag::EnemyLayer}}) {
    // serial is read before Chasing raises it, so the monsters stand at x = 0 and x = 2, both
    // along the wall. z = 0.95 is 0.45 from its face, and the 30 s chase keeps an attack from
    // starting by itself.
    Enemy_Base& m = Chasing({2 * static_cast<float>(serial), 0, 0.95f}, {.damageAmount = 25, .chaseTime = 30});
    const int before = wall->Health();
    m.gameObject().SetLayer(c.layerBefore);
    if (c.layerBefore == AllLayersTag::EnemyLayer) {
      m.SetEnabled(false);  // holds the layer for a few steps
      // The contact is already reported during these frames, so StartAttack has to find the
      // existing touch rather than wait for a new one.
      Frames(6);
      m.SetEnabled(true);
    }
    m.StartAttack();
    Frames(1);
    EXPECT_EQ(wall->Health(), before - 25) << c.what;
    EXPECT_EQ(m.CurrentState(), State::Stuned) << c.what;
    Frames(10);
    EXPECT_EQ(wall->Health(), before - 25) << c.what << ": once";
    // A dead monster cannot strike the wall during the next case.
    m.Health(0);
  }
}

TEST_F(WallRunTest, BeforeTheBattleRunsContactsDoNothing) {
  Enemy_Base& m = Chasing({0, 0, 3}, {.rageTime = 0.1f, .chaseTime = 0.2f});
  // Cleared after Chasing, with the monster already under way; the two seconds leave ample room
  // for a 0.2 s chase and a 0.1 s rage.
  game->GameStarted = false;
  Frames(120);
  EXPECT_EQ(wall->Health(), 500);
  EXPECT_NE(m.CurrentState(), State::Stuned);
}

}  // namespace
}  // namespace gametest
