#include <gtest/gtest.h>

#include <set>

#include "game/defenders/Wall.h"
#include "game/flow/GameManager.h"
#include "platform/anim/Animator.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Adds nothing to its base; having a type of its own lets the tests recognise placed allies
// through GetComponent.
class TestWallDummy final : public WallDummies_Base {
  BL_COMPONENT(TestWallDummy)
};

// Records every change it is told.
class RecordingBar final : public HealthBar_Base {
  BL_COMPONENT(RecordingBar)

 public:
  std::vector<std::pair<float, float>> calls;
  void HealthValueChanged(float value, float maxVal) override { calls.emplace_back(value, maxVal); }
};

class WallTest : public GameTest {
 protected:
  WallTest() {
    MakeSaveStore();
    level = MakeLevel("Battle", {}, 0);
    MakeCatalogue({level});
    scene = &MakeScene("Battle");
    dummiesParent = &scene->CreateObject("Wall Dummies");
    game = &scene->CreateObject("Game Manager").AddComponent<GameManager>();
    game->wallDummiesParent = dummiesParent;
    // The template lives among the engine's templates and not in the battle scene, so it is never
    // counted as a placed ally.
    dummy = &engine->Templates().Create("Dummy").AddComponent<TestWallDummy>();
  }

  // A wall of `maxHealth` with `stages` stage children (only the first active, as authored), a
  // hidden broken piece and `points` stand points along x; not yet started.
  Wall& MakeWall(int maxHealth, int stages, int points = 0, bool withTemplate = true) {
    bl::GameObject& o = scene->CreateObject("Wall");
    // Activated last, once the maximum, stages and stand points are filled in. Full health can be
    // read as soon as MakeWall returns, without running a frame.
    o.SetActive(false);
    auto& wall = o.AddComponent<Wall>();
    wall.maxHealth = maxHealth;
    for (int i = 0; i < stages; ++i) {
      bl::GameObject& stage = scene->CreateObject("Stage " + std::to_string(i), &o.transform());
      stage.SetActive(i == 0);
      wall.wallsObj.emplace_back(&stage);
    }
    bl::GameObject& broken = scene->CreateObject("Broken", &o.transform());
    broken.SetActive(false);
    wall.destroyedWallObj = &broken;
    for (int i = 0; i < points; ++i) {
      bl::GameObject& point = scene->CreateObject("Point", &o.transform());
      // The points differ in x alone (0, 1, 2 and so on), so an ally's x tells which point it
      // took.
      point.transform().SetPosition({static_cast<float>(i), 3, 0});
      wall.dummyLocations.emplace_back(&point);
    }
    if (withTemplate) wall.wallDummiesPref.emplace_back(dummy);
    o.SetActive(true);
    return wall;
  }

  // The index of the one active stage, -1 for none, -2 for more than one.
  static int ActiveStage(const Wall& wall) {
    // A second active stage turns the result into -2, and further ones leave it there.
    int found = -1;
    for (size_t i = 0; i < wall.wallsObj.size(); ++i)
      if (wall.wallsObj[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }

  // Sees the children of the shared parent alone; allies placed elsewhere, as when that parent is
  // missing, do not appear here.
  std::vector<bl::GameObject*> Allies() const {
    std::vector<bl::GameObject*> out;
    for (bl::Transform* child : dummiesParent->transform().children()) out.push_back(&child->gameObject());
    return out;
  }

  std::shared_ptr<LevelInfo> level;
  bl::Scene* scene = nullptr;
  bl::GameObject* dummiesParent = nullptr;
  GameManager* game = nullptr;
  TestWallDummy* dummy = nullptr;
};

TEST(WallStage, RoundsHalfToEven) {
  // The expected stage is the last index minus the rounded value of health / maximum * (stages -
  // 1). For 75 of 100 with 4 stages that is 0.75 * 3 = 2.25, rounded to 2, so stage 3 - 2 = 1. The
  // notes beside the cases give the value before and after rounding.
  struct Case {
    int health, maxHealth, stages, expected;
  };
  const Case cases[] = {
      {100, 100, 4, 0}, {75, 100, 4, 1},  // 2.25 -> 2
      {50, 100, 4, 1},                    // 1.5 -> 2, the even neighbour
      {49, 100, 4, 2}, {17, 100, 4, 2},   // 1.47 -> 1, 0.51 -> 1
      {16, 100, 4, 3}, {1, 100, 4, 3},    // 0.48 -> 0
      {25, 100, 3, 2},                    // 0.5 -> 0, not 1
      {75, 100, 3, 0},                    // 1.5 -> 2
      {50, 100, 6, 3},                    // 2.5 -> 2, not 3
      {1, 100, 1, 0}, {100, 100, 1, 0},   // a single stage shows for any positive health
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wall_Base::StageFor(c.health, c.maxHealth, c.stages), c.expected)
        << c.health << "/" << c.maxHealth << " of " << c.stages;
}

TEST_F(WallTest, EachHealthShowsItsStageAndNothingButTheBrokenPieceOnceGone) {
  Wall& wall = MakeWall(100, 4);
  EXPECT_EQ(wall.Health(), 100) << "full health once created";
  EXPECT_TRUE(wall.isAlive());
  const std::pair<int, int> steps[] = {{100, 0}, {75, 1}, {50, 1}, {49, 2}, {17, 2}, {16, 3}, {1, 3}};
  for (auto [health, stage] : steps) {
    wall.Health(health);
    EXPECT_EQ(ActiveStage(wall), stage) << health;
    EXPECT_FALSE(wall.destroyedWallObj->activeSelf()) << health;
  }
  wall.Health(0);
  EXPECT_FALSE(wall.isAlive());
  EXPECT_EQ(ActiveStage(wall), -1);
  EXPECT_TRUE(wall.destroyedWallObj->activeSelf());
  wall.Health(-20);  // old health 0: refreshed again, still broken
  EXPECT_EQ(ActiveStage(wall), -1);
  EXPECT_TRUE(wall.destroyedWallObj->activeSelf());
}

TEST_F(WallTest, BelowZeroFurtherHitsStillReachTheBarAndAnimatorButNotTheStages) {
  Wall& wall = MakeWall(100, 3);
  auto& bar = scene->CreateObject("Bar", &wall.transform()).AddComponent<RecordingBar>();
  wall.healthBar = &bar;
  auto& animator = wall.gameObject().AddComponent<bl::Animator>();
  auto graph = std::make_shared<bl::AnimatorController>();
  graph->AddState("Still", "Still", 1, true);
  // No transition uses this trigger, so it stays set until the test resets it, and a later check
  // sees the newest write alone.
  graph->AddTrigger("wallShack");
  animator.SetController(graph);
  wall.SetWallAnimator(&animator);

  wall.Health(5);
  // What counts is the health before the write: going from 5 to -10 still refreshes the stages and
  // breaks the wall, going from -10 to -30 leaves them alone. The bar receives the negative values
  // unclamped.
  wall.Health(-10);
  EXPECT_TRUE(wall.destroyedWallObj->activeSelf());
  wall.wallsObj[1]->SetActive(true);  // a stage shown by someone else stays as it is
  animator.ResetTrigger("wallShack");
  wall.Health(-30);
  EXPECT_TRUE(animator.IsTriggerSet("wallShack")) << "every write shakes, also after the wall broke";
  EXPECT_EQ(ActiveStage(wall), 1);
  EXPECT_TRUE(wall.destroyedWallObj->activeSelf());
  EXPECT_EQ(bar.calls, (std::vector<std::pair<float, float>>{{5, 100}, {-10, 100}, {-30, 100}}));
}

TEST_F(WallTest, WallsWithoutStagesOrWithoutAScaleStillBreak) {
  Wall& noStages = MakeWall(100, 0);
  noStages.Health(40);
  noStages.Health(0);
  EXPECT_TRUE(noStages.destroyedWallObj->activeSelf());

  Wall& noScale = MakeWall(0, 3);
  EXPECT_EQ(noScale.Health(), 0);
  // Lifts the health above zero first, so that the following write to -1 is a real break and not a
  // hit on a wall already gone.
  noScale.Health(5);  // a health above a maximum of 0 has no stage to show
  EXPECT_EQ(ActiveStage(noScale), -1);
  noScale.Health(-1);
  EXPECT_TRUE(noScale.destroyedWallObj->activeSelf());
}

TEST_F(WallTest, AWallWithFewerStandPointsLowersTheLevelsMaximumForTheWallsAfterIt) {
  level->minWallDummyCount = 1;
  level->MaxWallDummyCount(4);
  Wall& small = MakeWall(100, 1, 2);
  Wall& large = MakeWall(100, 1, 5);
  // The small wall comes first and has 2 points, so it lowers the maximum from 4 to 2 before the
  // large wall draws. Both then draw 1, and each ally uses up a point: 2 - 1 = 1 and 5 - 1 = 4
  // remain.
  Frames(1);
  EXPECT_EQ(level->MaxWallDummyCount(), 2);
  EXPECT_EQ(small.dummyCount, 1);
  EXPECT_EQ(large.dummyCount, 1) << "drawn from 1 up to (excluding) the lowered 2";
  EXPECT_EQ(small.dummyLocations.size(), 1u);
  EXPECT_EQ(large.dummyLocations.size(), 4u);
  EXPECT_EQ(Allies().size(), 2u);
  EXPECT_EQ(game->allWalls, (std::vector<bl::Ref<Wall_Base>>{&small, &large}));
}

// The level's wallHealthFactor scales each wall's health on its first frame, and the scaled health
// is the scale its stages and bar are shown on.
TEST_F(WallTest, TheLevelsWallHealthFactorScalesEveryWallOnItsFirstFrame) {
  struct Case {
    float factor;
    int maxHealth, expected;
  };
  for (const Case c : {Case{1, 320, 320}, Case{0.5f, 600, 300}, Case{1.5f, 321, 482}, Case{0.1f, 3, 1}}) {
    SCOPED_TRACE(c.factor);
    level->wallHealthFactor = c.factor;
    Wall& wall = MakeWall(c.maxHealth, 4);
    Frames(1);
    EXPECT_EQ(wall.maxHealth, c.expected);
    EXPECT_EQ(wall.Health(), c.expected);
    EXPECT_EQ(ActiveStage(wall), 0) << "full health shows the first stage";
  }
}

TEST_F(WallTest, AlliesStandOnDistinctPointsUnderTheAlliesParentInTheLevelScene) {
  // Equal limits give exactly this number, although the upper one is excluded when they differ.
  level->minWallDummyCount = 3;
  level->MaxWallDummyCount(3);
  dummy->transform().SetRotation(bl::EulerToQuat({0, 90, 0}));
  dummy->SetEnabled(false);  // the placement alone: an ally's own first frame turns it to the origin
  Wall& wall = MakeWall(100, 1, 4);
  std::vector<bl::Vec3> free;
  // Copied before the frame runs, because the wall takes a point off its list when an ally is
  // placed there.
  for (const auto& p : wall.dummyLocations) free.push_back(p->transform().position());
  Frames(1);
  EXPECT_EQ(wall.dummyCount, 3);
  const std::vector<bl::GameObject*> allies = Allies();
  ASSERT_EQ(allies.size(), 3u);
  std::set<float> xs;
  for (bl::GameObject* ally : allies) {
    EXPECT_NE(ally->GetComponent<TestWallDummy>(), nullptr);
    EXPECT_EQ(ally->scene(), scene);
    const bl::Vec3 at = ally->transform().position();
    EXPECT_NE(std::find(free.begin(), free.end(), at), free.end());
    EXPECT_NEAR(ally->transform().eulerAngles().y, 90, 1e-3) << "the template's rotation";
    xs.insert(at.x);
  }
  // Three different x values mean that no two allies share a point; the fourth point must be the
  // one left on the list.
  EXPECT_EQ(xs.size(), 3u);
  ASSERT_EQ(wall.dummyLocations.size(), 1u);
  EXPECT_EQ(std::count(free.begin(), free.end(), wall.dummyLocations[0]->transform().position()), 1);
}

TEST_F(WallTest, TooFewStandPointsOrNoTemplatesPlaceWhatFitsOrNobody) {
  bl::LogCapture log;
  // Five allies are asked for everywhere, more than any of these walls has points. The first
  // places 2 and the second none, while the one without templates logs a message and keeps its 3
  // points.
  level->minWallDummyCount = 5;
  level->MaxWallDummyCount(5);
  Wall& crowded = MakeWall(100, 1, 2);
  Wall& bare = MakeWall(100, 1, 0);
  Wall& unstaffed = MakeWall(100, 1, 3, false);
  Frames(3);
  EXPECT_EQ(crowded.dummyCount, 2);
  EXPECT_TRUE(crowded.dummyLocations.empty());
  EXPECT_EQ(bare.dummyCount, 0);
  EXPECT_EQ(unstaffed.dummyLocations.size(), 3u);
  EXPECT_EQ(Allies().size(), 2u);
  EXPECT_TRUE(log.Contains("no ally templates"));
}

TEST_F(WallTest, WithoutAnAlliesParentTheAlliesStillJoinTheWallsScene) {
  game->wallDummiesParent.Reset();
  level->minWallDummyCount = 1;
  level->MaxWallDummyCount(1);
  Wall& wall = MakeWall(100, 1, 1);
  Frames(1);
  EXPECT_EQ(wall.dummyCount, 1);
  bool found = false;
  // Without a parent the ally becomes a root object, so it is looked for among the scene's roots.
  // The menu's roots are searched as well, since an ally must not end up in that other scene.
  for (bl::GameObject* root : scene->roots()) found = found || root->GetComponent<TestWallDummy>();
  EXPECT_TRUE(found);
  for (bl::GameObject* root : Menu().roots()) EXPECT_EQ(root->GetComponent<TestWallDummy>(), nullptr);
}

}  // namespace
}  // namespace gametest
