#pragma once
// What the ally tests share: a gun whose readiness the test sets and that records the shots it
// was offered, a reader of the triggers fired on a held (disabled) animator, and the game's own
// content with a level's battle running (also used by the power-up content tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/UI_Manager.h"
#include "game/weapons/Guns_Base.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "tests/support/EngineFixture.h"

namespace gametest {

class SpyGun final : public Guns_Base {
  BL_COMPONENT(SpyGun)

 public:
  struct Shot {
    bl::GameObject* destination;
    bool ignoreYpos, shootingFromPlayer;
  };
  std::vector<Shot> shots;
  bool Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) override {
    if (!readyToFire) return false;
    shots.push_back({destination, ignoreYpos, shootingFromPlayer});
    return true;
  }
  void Update() override {}  // readiness is the test's
};

// Names of the triggers set on `animator` since the last call, in the graph's order; clears them.
inline std::vector<std::string> Fired(bl::Animator& animator) {
  std::vector<std::string> out;
  for (const std::string& name : animator.controller()->triggers())
    if (animator.IsTriggerSet(name)) {
      out.push_back(name);
      animator.ResetTrigger(name);
    }
  return out;
}

class LevelContentTest : public bl::test::EngineTest {
 protected:
  // The game's catalogue and menu; level `index` entered from the main menu, its battle started.
  void StartLevel(int index = 0) {
    engine->System<GameServices>();
    const content::GameData data = content::LoadGameData(*engine);
    ASSERT_TRUE(data.ok()) << data.Message();
    content::RegisterMenuScene(*engine, data);
    ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
    ASSERT_TRUE(FramesUntil([] { return SaveOrLoadManager::instance != nullptr; }, 10));
    SaveOrLoadManager::instance->CurrentLevel(index);
    ASSERT_TRUE(FramesUntil([] { return UI_Manager::instance && UI_Manager::instance->LevelLoad(); }, 60));
    Frames(5);
    UI_Manager::instance->StartGame();
    ASSERT_TRUE(FramesUntil([] { return GameManager::instance && GameManager::instance->GameStarted; }, 600));
    ASSERT_TRUE(PlayerControl::instance);
    game = GameManager::instance.Get();
    player = PlayerControl::instance.Get();
  }

  GameManager* game = nullptr;
  PlayerControl* player = nullptr;
};

}  // namespace gametest
