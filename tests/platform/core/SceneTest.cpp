/*
 * Checks how the engine loads, unloads and replaces scenes, and how objects move between them.
 * SetUp only registers a builder for each scene name; the tests load the scenes themselves. The
 * Level builder adds a Spy that writes to the fixture's shared journal, which lets tests compare
 * lifecycle callbacks with load completion in one sequence.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Spy.h"

namespace bl::test {
namespace {

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    engine->RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    engine->RegisterScene("Level", [this](Scene& s) {
      Spy& spy = s.CreateObject("LevelRoot").AddComponent<Spy>();
      spy.journal = journal;
      spy.label = "level";
      // Update entries would make the journal depend on the number of frames run, and the exact
      // comparison below would fail.
      spy.recordUpdates = false;
    });
  }
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

struct LoadCase {
  int delayFrames;
  int framesUntilDone;
};

class SceneLoadDelay : public SceneTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneLoadDelay, DoneFlagAndCallbackComeAfterCreationOnTheDueFrame) {
  engine->LoadScene("Menu");
  engine->SetLoadDelayFrames(GetParam().delayFrames);
  auto op = engine->LoadSceneAsync("Level");
  ASSERT_NE(op, nullptr);
  int calls = 0;
  op->AddCompletedListener([&](SceneLoadOperation& done) {
    ++calls;
    journal->push_back("completed");
    EXPECT_TRUE(done.isDone());
    EXPECT_EQ(done.scene(), engine->GetSceneAt(1));
  });
  // For a delay of 3 this checks three unfinished frames before the fourth completes the load; for
  // a delay of 0 the body is skipped, as the first frame completes it.
  for (int i = 1; i < GetParam().framesUntilDone; ++i) {
    Frames(1);
    EXPECT_FALSE(op->isDone()) << "frame " << i;
  }
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(calls, 1);
  // The callback runs between OnEnable and Start: the new objects exist and are enabled, but have
  // not started.
  EXPECT_EQ(*journal, (Journal{"level.Awake", "level.OnEnable", "completed", "level.Start"}));
  // A listener added after completion runs at once.
  op->AddCompletedListener([&](SceneLoadOperation&) { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(engine->SceneCount(), 2);
  EXPECT_EQ(engine->GetSceneAt(0)->name(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Delays, SceneLoadDelay, ::testing::Values(LoadCase{0, 1}, LoadCase{3, 4}));

TEST_F(SceneTest, UnloadRemovesEverythingInTheSceneIncludingObjectsMovedIn) {
  Scene* menu = engine->LoadScene("Menu");
  Scene* level = engine->LoadScene("Level");
  GameObject& bullet = GameObject::Create("Bullet");  // made in the active (menu) scene
  EXPECT_EQ(bullet.scene(), menu);
  engine->MoveObjectToScene(bullet, *level);
  // The Ref turns false when its object is destroyed, so the check after unloading need not touch
  // the dead reference.
  Ref<GameObject> bulletRef(bullet);
  GameObject& survivor = GameObject::Create("Saves");
  engine->DontDestroyOnLoad(survivor);

  engine->UnloadScene(*level);
  EXPECT_FALSE(bulletRef);
  EXPECT_EQ(journal->back(), "level.OnDestroy");
  // The persistent scene that holds the survivor is not included in the count.
  EXPECT_EQ(engine->SceneCount(), 2 - 1);
  EXPECT_EQ(survivor.scene(), &engine->PersistentScene());
  EXPECT_TRUE(Ref<GameObject>(survivor));
}

TEST_F(SceneTest, UnknownSceneAndChildMoveAreRefusedWithALogLine) {
  LogCapture log;
  EXPECT_EQ(engine->LoadSceneAsync("Level_99"), nullptr);
  EXPECT_EQ(engine->LoadScene("Level_99"), nullptr);
  EXPECT_EQ(log.Count("Level_99"), 2);
  Scene* menu = engine->LoadScene("Menu");
  Scene* level = engine->LoadScene("Level");
  GameObject& parent = GameObject::Create("P");
  GameObject& child = GameObject::Create("C", &parent.transform());
  // Only root objects can change scene, so the child stays with its parent in the menu scene.
  engine->MoveObjectToScene(child, *level);
  EXPECT_EQ(child.scene(), menu);
  EXPECT_TRUE(log.Contains("root"));
}

TEST_F(SceneTest, NonAdditiveLoadReplacesLoadedScenes) {
  engine->LoadScene("Menu");
  engine->LoadSceneAsync("Level", /*additive=*/false);
  Frames(1);
  ASSERT_EQ(engine->SceneCount(), 1);
  EXPECT_EQ(engine->GetSceneAt(0)->name(), "Level");
}

}  // namespace
}  // namespace bl::test
