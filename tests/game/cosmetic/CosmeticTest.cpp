// The small presentation behaviours: the sideways mover, the label turner without a battle, and
// the button animation triggers.
#include <gtest/gtest.h>

#include <functional>

#include "game/cosmetic/ButtonAnimationContoller.h"
#include "game/cosmetic/ButtonState.h"
#include "game/cosmetic/DockButtonBouncing.h"
#include "game/cosmetic/LookAtCamera.h"
#include "game/cosmetic/Move.h"
#include "game/cosmetic/ShotLight.h"
#include "platform/input/Input.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/UiAnimation.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Drives small presentation components through real engine frames and checks what they leave on
// transforms and animators. Each test builds its own little scene, changes one input (a key, a
// camera priority, a button call), runs at least a frame so the component can react, and then
// reads the result. Key and Release feed the shared input state, so a key stays down until it is
// released.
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
  // One press of D moves the target one unit towards smaller x, from 2 to 1.
  EXPECT_FLOAT_EQ(move.Target().x, 1);
  const int frames = [&] {
    // Starts at 1 because the frame of the press has already run. The cap of 200 ends the loop if
    // the mover never arrives.
    int n = 1;
    while (o.transform().position().x > 1 && n < 200) {
      Frames(1);
      ++n;
    }
    return n;
  }();
  // One unit at speed 1.5 takes 0.667 s, about 40 frames at 60 a second; two frames of slack cover
  // the rounding to whole frames.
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
  // No GameManager exists yet, so there is no camera to face, and the frames above must pass
  // without one.
  EXPECT_EQ(look.Camera(), nullptr);

  bl::Scene& level = MakeScene("Level");
  bl::GameObject& cameraObject = level.CreateObject("Camera");
  cameraObject.transform().SetPosition({0, 0, 10});
  auto& game = level.CreateObject("Game Manager").AddComponent<GameManager>();
  game.mainCamera = &cameraObject.AddComponent<bl::Camera>();
  Frames(1);
  EXPECT_EQ(look.Camera(), &cameraObject);
  // The label sits at the origin and the camera at z 10, so facing it means a forward of +z and a
  // dot product of 1.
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
  // The order matters: neighbouring steps expect different clips, so a call that does nothing
  // leaves the previous clip playing and fails. Pressed and Release come twice, first through
  // ButtonState and then through the controller.
  for (const Step& step : {Step{[&] { dock.StopBouncing(); }, "StopBounce"}, Step{[&] { state.OnButtonPressed(); }, "Pressed"},
                           Step{[&] { state.OnButtonRelease(); }, "Release"}, Step{[&] { state.OnButtonClick(); }, "Click"},
                           Step{[&] { controller.OnButtonPressed(); }, "Pressed"},
                           Step{[&] { controller.OnButtonRelease(); }, "Release"}}) {
    step.press();
    // The animator needs a frame to act on the call before its state name changes.
    Frames(1);
    EXPECT_EQ(animator.currentStateName(), step.clip);
  }
}

// The key light comes from behind the close-up camera while it is live (so what it sees is lit)
// and goes back to its battle angle once the close-up ends.
TEST_F(CosmeticTest, ShotLightLightsWhatTheCloseUpSeesThenTurnsBack) {
  bl::Scene& scene = MakeScene();
  bl::GameObject& lightObject = scene.CreateObject("Light");
  lightObject.transform().SetEulerAngles({50, -30, 0});
  // Remembered before ShotLight is added, as the angle the light must keep while idle and return
  // to afterwards.
  const bl::Vec3 battleDirection = lightObject.transform().forward();
  bl::GameObject& cameraObject = scene.CreateObject("Close-up");
  cameraObject.transform().SetPosition({0, 2, 5});
  cameraObject.transform().LookAt(bl::Vec3(0, 1, 0));  // looking back south at the gunner
  auto& camera = cameraObject.AddComponent<bl::VirtualCamera>();
  camera.priority = 0;
  lightObject.AddComponent<ShotLight>().shot = &camera;

  Frames(2);
  EXPECT_NEAR(glm::dot(lightObject.transform().forward(), battleDirection), 1, 1e-4f) << "idle while the shot is not live";
  // Raising the priority is what makes the shot live here; dropping it to 0 again ends the
  // close-up.
  camera.priority = 10;
  Frames(1);
  const bl::Vec3 lit = lightObject.transform().forward();
  // Above 0.4 means within about 66 degrees of the camera's view direction, which leaves room for
  // the downward tilt checked next: below -0.5 is steeper than 30 degrees.
  EXPECT_GT(glm::dot(lit, cameraObject.transform().forward()), 0.4f) << "falls the way the camera looks";
  EXPECT_LT(lit.y, -0.5f) << "from above";
  camera.priority = 0;
  Frames(1);
  EXPECT_NEAR(glm::dot(lightObject.transform().forward(), battleDirection), 1, 1e-4f);
}

}  // namespace
}  // namespace gametest
