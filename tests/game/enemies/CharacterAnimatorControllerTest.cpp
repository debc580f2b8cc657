/*
 * Tests the wrapper that turns movement calls into Animator triggers, first alone and then inside
 * a running level. WrapperTest keeps the Animator disabled, so fired triggers pile up until Fired
 * reads and clears them, and no frames are needed. StartEventTest leaves the Animator running,
 * because there the end of a monster's entrance animation has to raise the event that starts the
 * battle.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/AnimationTags.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "platform/anim/CharacterGraph.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using State = CharacterAnimatorController::MovementAniamtionState;

// A model with the stock character graph and the wrapper, its Animator left in its default state
// so every trigger fired stays set until the test reads it.
class WrapperTest : public bl::test::EngineTest {
 protected:
  WrapperTest() : scene(&MakeScene()) {
    bl::GameObject& o = scene->CreateObject("Model");
    o.SetActive(false);
    animator = &o.AddComponent<bl::Animator>();
    animator->SetController(bl::MakeCharacterGraph());
    animator->SetEnabled(false);  // holds the triggers instead of taking transitions
    // The wrapper is given no reference to the Animator; it finds the one on its own object, which
    // is therefore added first.
    wrapper = &o.AddComponent<CharacterAnimatorController>();
    o.SetActive(true);
  }

  // Names of the triggers set since the last call, in the graph's order; clears them.
  std::vector<std::string> Fired() {
    // Each call starts a new observation window, so a check covers just what happened since the
    // one before it.
    std::vector<std::string> out;
    for (const std::string& name : animator->controller()->triggers())
      if (animator->IsTriggerSet(name)) {
        out.push_back(name);
        animator->ResetTrigger(name);
      }
    return out;
  }

  bl::Scene* scene;
  bl::Animator* animator;
  CharacterAnimatorController* wrapper;
};

TEST_F(WrapperTest, MovementTriggersFireOncePerChangeAndNothingAfterDeath) {
  ASSERT_EQ(wrapper->GetAnimator(), animator);
  using Names = std::vector<std::string>;
  wrapper->Walk();
  EXPECT_EQ(Fired(), Names{}) << "a fresh wrapper already reads Walk";
  for (int i = 0; i < 5; ++i) wrapper->Run();
  EXPECT_EQ(Fired(), Names{"Run"});
  wrapper->Idle();
  wrapper->Run();
  // Fired lists names in the graph's order, not in the order of the calls, so this proves that
  // both triggers fired but not which came first.
  EXPECT_EQ(Fired(), (Names{"Idle", "Run"}));
  CharacterAnimatorController& w = *wrapper;
  // Each entry differs from the state before it, starting from Run, so the first call of a pair is
  // a change and the second a repeat that must stay silent.
  const std::pair<std::function<void()>, const char*> moves[] = {
      {[&] { w.Rage(); }, "Rage"}, {[&] { w.Pushback(); }, "PushBack"}, {[&] { w.Stun(); }, "Stun"},
      {[&] { w.Dance(); }, "Dance"}, {[&] { w.Walk(); }, "Walk"},
  };
  for (const auto& [move, trigger] : moves) {
    move();
    move();
    EXPECT_EQ(Fired(), Names{trigger});
  }

  // This death fires Duplicate and already sets the state to Dead, so the plain Die after it adds
  // no trigger of its own.
  wrapper->DieWithDuplicate();
  wrapper->Die();
  EXPECT_EQ(Fired(), Names{"Duplicate"});
  EXPECT_EQ(wrapper->MovementState(), State::Dead);
  for (const auto& [move, trigger] : moves) move();
  wrapper->Die();
  EXPECT_EQ(Fired(), Names{}) << "Dead is never left";
  wrapper->SetAnimatorTrigger(AnimationTags::ShootTrigger);
  EXPECT_EQ(Fired(), Names{"Shoot"}) << "direct triggers still reach a dead character";
  EXPECT_EQ(wrapper->MovementState(), State::Dead);
}

TEST_F(WrapperTest, EveryTriggerZeroesTheLocalRotation) {
  bl::Transform& model = wrapper->transform();
  // The order matters: Run is a change from the initial Walk, and Die comes last because movement
  // calls fire nothing once the character is dead.
  const std::function<void()> triggers[] = {[&] { wrapper->Run(); }, [&] { wrapper->SetAnimatorTrigger("Reload"); },
                                            [&] { wrapper->Die(); }};
  for (const auto& fire : triggers) {
    model.SetLocalEulerAngles({10, 45, 5});
    fire();
    EXPECT_NEAR(glm::length(model.localEulerAngles() - bl::Vec3(0)), 0, 1e-4);
  }
}

TEST_F(WrapperTest, WithoutAnAnimatorTheStateIsStillKept) {
  bl::LogCapture log;
  bl::GameObject& bare = scene->CreateObject("Bare");
  auto& w = bare.AddComponent<CharacterAnimatorController>();
  bare.transform().SetLocalEulerAngles({0, 30, 0});
  w.Rage();
  EXPECT_EQ(w.MovementState(), State::Rage);
  EXPECT_NEAR(bare.transform().localEulerAngles().y, 0, 1e-4);
  w.SetController(bl::MakeCharacterGraph());
  EXPECT_TRUE(log.Contains("has no animator"));
  w.OnAnimationEvent("EnemyDuplicateAnimEvent");  // not under a monster: nothing
  w.OnAnimationEvent("EnemyStartGameAnimEvent");
}

TEST_F(WrapperTest, SetControllerSwapsTheGraphAndCopiesStartFresh) {
  auto graph = bl::MakeCharacterGraph({.name = "Gun"});
  wrapper->SetController(graph);
  EXPECT_EQ(animator->controller(), graph);
  // The original is put into Dead before it is copied; a copy that took over the state would not
  // read Walk and could never move.
  wrapper->Die();
  bl::GameObject* copy = bl::Instantiate(wrapper->gameObject());
  auto* copied = copy->GetComponent<CharacterAnimatorController>();
  EXPECT_EQ(copied->MovementState(), State::Walk) << "the movement record is the instance's own";
  EXPECT_EQ(copied->GetAnimator(), copy->GetComponent<bl::Animator>());
}

// The start event through a real level: a first monster whose model raises it at the end of its
// entrance, and later monsters entering after the battle was lost.
class StartEventTest : public GameTest {
 protected:
  StartEventTest() {
    MakeSaveStore();
    MakeInitializes();
    ui = MakeUi(false);
    RegisterLevelScene("Battle");
    Enemy_Base& monster = MakeFramedTemplate("Grunt");
    bl::GameObject& model = engine->Templates().CreateChild(monster.gameObject(), "Model");
    auto& animator = model.AddComponent<bl::Animator>();
    // An entrance of 0.5 s lasts about 30 frames, so the waits of 60 frames in the test leave room
    // for it to finish.
    animator.SetController(bl::MakeCharacterGraph({.entryLength = 0.5f, .entryEvent = "EnemyStartGameAnimEvent"}));
    model.AddComponent<CharacterAnimatorController>();
    bl::GameObject& stick = Menu().CreateObject("Joystick", &ui.hud->gameObject().transform());
    // Hidden at first, so that finding it active later shows that the battle's start turned it on.
    stick.SetActive(false);
    ui.hud->joystick = &stick.AddComponent<bl::FloatingJoystick>();
    MakeCatalogue({MakeLevel("Battle", {&monster}, 3, 0.2f, 0.2f)});
    engine->LoadScene("Battle");
    // Read after the level scene has been loaded, since loading it is what provides the manager.
    game = GameManager::instance.Get();
  }

  bl::GameObject& Stick() { return ui.hud->joystick->gameObject(); }

  UiParts ui;
  GameManager* game = nullptr;
};

TEST_F(StartEventTest, TheFirstEntranceStartsTheBattleAndOneAfterTheEndDoesNot) {
  game->StartGame();
  Frames(1);
  ASSERT_EQ(game->EnemiesSpawnedCount(), 1);
  EXPECT_FALSE(game->GameStarted);
  EXPECT_TRUE(FramesUntil([&] { return game->GameStarted; }, 60)) << "raised by the end of the entrance";
  EXPECT_EQ(game->currentVirtualCamera.Get(), game->MainVirtualCamera.Get());
  EXPECT_TRUE(Stick().activeSelf());

  ASSERT_TRUE(FramesUntil([&] { return game->EnemiesSpawnedCount() == 2; }, 60));
  game->EndGame(true);  // the player dies while the second monster is still entering
  // Hidden by hand, so that a second start, set off by the late entrance, would give itself away
  // by showing the stick again.
  Stick().SetActive(false);
  // Counted after the loss was reported; neither the late entrance nor the repeated EndGame may
  // add to it.
  const size_t events = Events().size();
  Frames(60);  // its entrance ends
  EXPECT_FALSE(game->GameStarted);
  EXPECT_TRUE(game->IsOver());
  EXPECT_EQ(game->EnemiesSpawnedCount(), 2) << "no spawns after the end";
  EXPECT_FALSE(Stick().activeSelf());
  EXPECT_TRUE(ui.lose->gameObject().activeSelf());
  EXPECT_EQ(ui.ui->OpenPageCount(), 1u);
  game->EndGame(true);
  EXPECT_EQ(Events().size(), events) << "no second end report";
}

}  // namespace
}  // namespace gametest
