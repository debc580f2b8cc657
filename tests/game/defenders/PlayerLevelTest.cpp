// The real content headless, played through the joystick: a driver steers the gunner toward the
// nearest monster and away from it after a hit; the gunner aims and fires by itself. The battle
// ends, won or lost, exactly once. A gunner that never moves loses once the levels grow hard.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/ui/LosePage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WinPage.h"
#include "platform/input/Input.h"
#include "platform/services/Json.h"
#include "tests/game/defenders/DummiesFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

class PlayerLevelTest : public gametest::LevelContentTest {
 protected:
  // The game's own catalogue and menu, level `index` started, with this test's seed.
  void StartLevel(int index) {
    engine->Seed(21);
    LevelContentTest::StartLevel(index);
  }

  // Level results reported so far ("Level_Fail" / "Level_Complete").
  int Results(std::string* last = nullptr) {
    int n = 0;
    for (const std::string& line : GameServices::Get().analytics->Events()) {
      const std::string name = bl::JsonValue::Parse(line)["event"].AsString();
      if (name.find("Fail") != std::string::npos || name.find("Complete") != std::string::npos) {
        ++n;
        if (last) *last = name;
      }
    }
    return n;
  }

  // Steers toward the nearest living monster, or straight away from it for a second after a hit.
  void Steer(float& hurtFor, int& lastHealth) {
    PlayerControl& player = *PlayerControl::instance;
    if (player.Health() < lastHealth) hurtFor = 1.f;
    lastHealth = player.Health();
    hurtFor -= bl::test::kFrameDelta;
    const bl::Vec3 p = player.transform().position();
    const Enemy_Base* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const bl::Ref<Enemy_Base>& e : GameManager::instance->allEnemies)
      if (e && e->isAlive()) {
        const float d = glm::length(e->transform().position() - p);
        if (d < best) best = d, nearest = e.Get();
      }
    bl::Vec2 steer(0);
    if (nearest) {
      const bl::Vec3 to = nearest->transform().position() - p;
      const bl::Vec2 dir = glm::normalize(bl::Vec2(to.x, to.z) + bl::Vec2(1e-4f));
      if (hurtFor > 0) steer = -dir;
      else if (best > 5) steer = dir;  // close enough to stand and shoot
    }
    bl::Input::Current().SetSteer(steer);
  }

  // Runs the battle to its end (at most four minutes of game time) with `steer` called every frame.
  template <class Fn>
  bool PlayToTheEnd(Fn&& steer) {
    return FramesUntil(
        [&] {
          if (!GameManager::instance->GameStarted) return true;
          steer();
          return false;
        },
        60 * 240);
  }
};

class PlayerDriverTest : public PlayerLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlayerDriverTest, ADriverOnTheJoystickEndsTheLevelOnce) {
  {
    StartLevel(GetParam());
    if (HasFatalFailure()) return;
    float hurtFor = 0;
    int lastHealth = PlayerControl::instance->Health();
    bool ran = false;
    EXPECT_TRUE(PlayToTheEnd([&] {
      Steer(hurtFor, lastHealth);
      ran = ran || !PlayerControl::instance->MovementIsZero();
    }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(GameManager::instance->IsOver());
    Frames(180);  // the battle stays over: nothing ends it a second time
    std::string result;
    EXPECT_EQ(Results(&result), 1);
    const bool won = result.find("Complete") != std::string::npos;
    EXPECT_EQ(won, PlayerControl::instance->IsAlive()) << result;
    UI_Manager& ui = *UI_Manager::instance;
    EXPECT_TRUE(won ? ui.GetPageOfType<WinPage>()->gameObject().activeSelf()
                    : ui.GetPageOfType<LosePage>()->gameObject().activeSelf());
  }
}
INSTANTIATE_TEST_SUITE_P(BothLevels, PlayerDriverTest, ::testing::Values(0, 1));

// The first levels are easy enough to win standing still (the gunner aims and fires by itself);
// once the brutes come (the seventh level) standing still loses.
TEST_F(PlayerLevelTest, AGunnerThatNeverMovesLosesOnceTheBrutesCome) {
  StartLevel(6);
  bl::Input::Current().SetSteer(bl::Vec2(0));
  EXPECT_TRUE(PlayToTheEnd([] {}));
  std::string result;
  EXPECT_EQ(Results(&result), 1);
  EXPECT_NE(result.find("Fail"), std::string::npos) << result;
  EXPECT_FALSE(PlayerControl::instance->IsAlive());
  EXPECT_TRUE(UI_Manager::instance->GetPageOfType<LosePage>()->gameObject().activeSelf());
}

}  // namespace
