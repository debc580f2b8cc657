// The small presentation behaviours: the sideways mover, the label turner without a battle, and
// the button animation triggers.
#include <gtest/gtest.h>

#include <functional>

#include "game/cosmetic/ButtonAnimationContoller.h"
#include "game/cosmetic/ButtonState.h"
#include "game/cosmetic/DockButtonBouncing.h"
#include "game/cosmetic/LookAtCamera.h"
#include "game/cosmetic/Move.h"
#include "platform/input/Input.h"
#include "platform/ui/UiAnimation.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class CosmeticTest : public GameTest {
 protected:
  void Key(bl::Key key) { bl::Input::Current().PushKey(key, true); }
  void Release(bl::Key key) { bl::Input::Current().PushKey(key, false); }
};

TEST_F(CosmeticTest, MoveStepsOneSpacingPerPressAndGlidesThere) {
  bl::GameObject& o = MakeScene().CreateObject("Mover");
  o.transform().SetPosition({2, 0, 0});
  Move& move = o.AddComponent<Move>();
  Frames(1);
  Key(bl::Key::D);
  Frames(1);
  Release(bl::Key::D);
  EXPECT_FLOAT_EQ(move.Target().x, 1);
  const int frames = [&] {
    int n = 1;
    while (o.transform().position().x > 1 && n < 200) {
      Frames(1);
      ++n;
    }
    return n;
  }();
  EXPECT_NEAR(frames * bl::test::kFrameDelta, 1 / 1.5f, 2 * bl::test::kFrameDelta) << "about 0.67 s at speed 1.5";
  EXPECT_FLOAT_EQ(o.transform().position().x, 1) << "stops exactly on the target";

  Key(bl::Key::D);
  Key(bl::Key::A);
  Frames(1);
  EXPECT_FLOAT_EQ(move.Target().x, 1) << "D and A together cancel out";
}

TEST_F(CosmeticTest, LookAtCameraWaitsForABattleInsteadOfFailing) {
  bl::Scene& menu = Menu();
  bl::GameObject& label = menu.CreateObject("Label");
  LookAtCamera& look = label.AddComponent<LookAtCamera>();
  Frames(2);
  EXPECT_EQ(look.Camera(), nullptr);

  bl::Scene& level = MakeScene("Level");
  bl::GameObject& cameraObject = level.CreateObject("Camera");
  cameraObject.transform().SetPosition({0, 0, 10});
  auto& game = level.CreateObject("Game Manager").AddComponent<GameManager>();
  game.mainCamera = &cameraObject.AddComponent<bl::Camera>();
  Frames(1);
  EXPECT_EQ(look.Camera(), &cameraObject);
  EXPECT_NEAR(glm::dot(label.transform().forward(), bl::Vec3(0, 0, 1)), 1, 1e-4f);
}

TEST_F(CosmeticTest, ButtonDriversPlayTheirClips) {
  bl::GameObject& o = MakeScene().CreateObject("Button");
  bl::Animator& animator = bl::AddUiAnimation(o);
  auto& state = o.AddComponent<ButtonState>();
  state.buttonAnimator = &animator;
  auto& controller = o.AddComponent<ButtonAnimationContoller>();
  auto& dock = o.AddComponent<DockButtonBouncing>();
  Frames(2);
  EXPECT_EQ(animator.currentStateName(), "Bounce") << "bouncing from the first frame";
  struct Step {
    std::function<void()> press;
    const char* clip;
  };
  for (const Step& step : {Step{[&] { dock.StopBouncing(); }, "StopBounce"}, Step{[&] { state.OnButtonPressed(); }, "Pressed"},
                           Step{[&] { state.OnButtonRelease(); }, "Release"}, Step{[&] { state.OnButtonClick(); }, "Click"},
                           Step{[&] { controller.OnButtonPressed(); }, "Pressed"},
                           Step{[&] { controller.OnButtonRelease(); }, "Release"}}) {
    step.press();
    Frames(1);
    EXPECT_EQ(animator.currentStateName(), step.clip);
  }
}

}  // namespace
}  // namespace gametest
