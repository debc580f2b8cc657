// The settings dialog of the real menu, pressed as a player would: each comfort widget saves its
// choice and the next start shows it; DONE and the gear agree on whether it is open; left-handed
// play moves the corner buttons; and the dialog fits the screen whatever its shape, UI size and
// margins.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/ComfortSettings.h"
#include "game/ui/SettingDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Slider.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace settingstest {
namespace {

// Presses the widgets of the real menu by name, with pointer and key events where a plain press is
// not enough, and follows each choice from the dialog to ComfortSettings, the save store and the
// screen layout. Boot brings up the menu and Restart shows what a new start reads back from the
// store. The second test builds the menu scene itself, so that saved values are there before
// anything loads. Positions are window pixels; in the 540 pixel wide window, 270 is the middle.
class SettingsDialogTest : public shoptest::MenuContentTest {
 protected:
  ComfortSettings& Comfort() { return ComfortSettings::Get(); }
  SettingDialog& Dialog() { return *SettingDialog::instance; }
  bool DialogOpen() { return IsOpen(SettingDialog::instance.Get()); }

  // Looks through every loaded scene, inactive objects included, so a button can be measured while
  // its page is closed. The first match wins, so a name has to be unique to give the intended
  // widget. A name that is not found fails the test and returns null.
  bl::RectTransform* RectOf(const std::string& name) {
    for (int i = 0; i < engine->SceneCount(); ++i)
      for (bl::GameObject* root : engine->GetSceneAt(i)->roots())
        for (bl::RectTransform* rt : root->GetComponentsInChildren<bl::RectTransform>(true))
          if (rt->gameObject().name() == name) return rt;
    ADD_FAILURE() << "no widget " << name;
    return nullptr;
  }
  bl::Color ColorOf(const std::string& name) { return RectOf(name)->gameObject().GetComponent<bl::Image>()->color; }
  // A press at the left end of a slider, dragged off its left edge.
  void DragToTheStart(const std::string& slider) {
    // The press lands 4 pixels inside the left edge and the move goes 40 to the left, so the
    // pointer ends 36 pixels outside. The slider must keep following the drag there and stop at
    // its lowest value. Each event gets a frame of its own to be handled in order.
    const bl::UiRect r = RectOf(slider)->PixelRect();
    const bl::Vec2 at{r.min.x + 4, r.Center().y};
    bl::Input::Current().PushPointer({bl::PointerEvent::Type::Down, 0, at});
    Frames(1);
    bl::Input::Current().PushPointer({bl::PointerEvent::Type::Move, 0, at - bl::Vec2{40, 0}});
    Frames(1);
    bl::Input::Current().PushPointer({bl::PointerEvent::Type::Up, 0, at - bl::Vec2{40, 0}});
    Frames(1);
  }
  float CentreX(const std::string& name) { return RectOf(name)->PixelRect().Center().x; }
  // Down and up are handled in separate frames, so the dialog sees one complete key press.
  void Key(bl::Key key) {
    bl::Input::Current().PushKey(key, true);
    Frames(1);
    bl::Input::Current().PushKey(key, false);
    Frames(1);
  }
};

TEST_F(SettingsDialogTest, EachChoiceIsSavedAndTheNextStartShowsIt) {
  Boot();
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 0.8f);
  // Both positions are taken before left-handed play is switched on; later checks compare the
  // mirrored buttons with 540 minus these values.
  const float gearX = CentreX("Settings Button");
  const float pauseX = CentreX("Pause Button");
  EXPECT_LT(gearX, 270.f);

  Press("Settings Button");
  ASSERT_TRUE(DialogOpen());
  EXPECT_NEAR(RectOf("Music Volume Slider")->gameObject().GetComponent<bl::Slider>()->value(), 0.8f, 1e-5f)
      << "the widgets show the current values";
  DragToTheStart("Music Volume Slider");
  Press("Reduce Shake Switch");
  Press("Reduce Flashes Switch");
  Press("Joystick LARGE Button");
  Press("UI Size 85% Button");
  Press("Safe Margin SMALL Button");
  Press("Left Handed Switch");
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 0.f);
  EXPECT_TRUE(Comfort().reduceShake && Comfort().reduceFlashes && Comfort().leftHanded);
  EXPECT_FLOAT_EQ(Comfort().joystickSize, SettingDialog::kJoystickSizes[2]);
  EXPECT_FLOAT_EQ(Comfort().uiScale, SettingDialog::kUiScales[0]);
  EXPECT_FLOAT_EQ(Comfort().safeMargin, SettingDialog::kSafeMargins[1]);
  // The fallback of -1 tells a stored 0 from a missing entry, which a fallback of 0 would hide.
  EXPECT_FLOAT_EQ(GameServices::Get().saveStore.GetFloat(ComfortSettings::kMusicVolumeKey, -1), 0.f);
  EXPECT_GT(CentreX("Settings Button"), 270.f) << "the gear moved to the right-hand corner at once";

  Press("Settings Done Button");
  EXPECT_FALSE(DialogOpen());
  // One press must be enough here. If the gear still believed the dialog open after DONE, this
  // press would only bring it back in step and the dialog would stay closed.
  Press("Settings Button");
  EXPECT_TRUE(DialogOpen()) << "after DONE one press of the gear opens it again";
  Key(bl::Key::Escape);
  EXPECT_FALSE(DialogOpen()) << "the back key closes it as DONE does";
  EXPECT_EQ(Ui().TopPage(), Ui().mainMenu.Get());
  Press("Settings Button");
  EXPECT_TRUE(DialogOpen());
  Press("Settings Done Button");

  Restart();
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 0.f);
  EXPECT_TRUE(Comfort().reduceShake && Comfort().reduceFlashes && Comfort().leftHanded);
  EXPECT_FLOAT_EQ(Comfort().uiScale, SettingDialog::kUiScales[0]);
  EXPECT_TRUE(bl::ScreenLayout::Current().mirrored) << "applied before the menu first shows";
  // The mirror of x is 540 - x. The 40 pixels of slack are there because the smaller UI size and
  // the safe margin chosen above shift the button as well.
  EXPECT_NEAR(CentreX("Settings Button"), 540.f - gearX, 40.f);
  EXPECT_GT(CentreX("Shop Button"), CentreX("Start Button")) << "the start/shop row runs the other way";
  Press("Settings Button");
  // The dialog has been built anew, so these colours show that it marks the stored choices and not
  // just the last press. In a row of sizes the chosen one has onColor and its neighbour offColor.
  EXPECT_EQ(ColorOf("Reduce Shake Switch Track"), Dialog().onColor);
  EXPECT_EQ(ColorOf("Joystick LARGE Button"), Dialog().onColor);
  EXPECT_EQ(ColorOf("Joystick MEDIUM Button"), Dialog().offColor);
  EXPECT_EQ(ColorOf("Safe Margin SMALL Button"), Dialog().onColor);
  Press("Settings Done Button");

  Press("Start Button");
  // Starting a level takes a varying number of frames, so the test waits for the HUD, up to 600
  // frames. One more frame lets its layout settle before the pause button is measured.
  ASSERT_TRUE(FramesUntil([&] { return IsOpen(Ui().hud.Get()); }, 600));
  Frames(1);
  EXPECT_NEAR(CentreX("Pause Button"), 540.f - pauseX, 40.f) << "the battle's pause button too";
}

TEST_F(SettingsDialogTest, SavedChoicesAreInPlaceForTheFirstFrameDrawn) {
  GameServices::Get().saveStore.SetBool(ComfortSettings::kLeftHandedKey, true);
  GameServices::Get().saveStore.SetFloat(ComfortSettings::kUiScaleKey, 0.85f);
  bl::Input::Current().SetWindowSize(540, 960);
  const content::GameData data = content::LoadGameData(*engine);
  ASSERT_TRUE(data.ok()) << data.Message();
  content::RegisterMenuScene(*engine, data);
  ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
  Frames(1);
  EXPECT_TRUE(bl::ScreenLayout::Current().mirrored);
  EXPECT_FLOAT_EQ(bl::ScreenLayout::Current().scale, 0.85f);
  EXPECT_GT(CentreX("Settings Button"), 270.f);
}

// Every control of the dialog lies on screen and is big enough to tap, in the shapes and sizes
// a player can give it.
TEST_F(SettingsDialogTest, TheDialogFitsEveryScreenShapeUiSizeAndMargin) {
  struct Case {
    int width, height;
    float uiScale, margin;
    bool wide;
  };
  const Case cases[] = {
      {540, 960, 1.f, 0.f, false},    {540, 960, 1.25f, 0.07f, false}, {540, 1200, 0.85f, 0.035f, false},
      {960, 540, 1.f, 0.f, true},     {960, 540, 1.25f, 0.07f, true},  {768, 1024, 1.12f, 0.f, false},
  };
  Boot();
  Press("Settings Button");
  ASSERT_TRUE(DialogOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " size " + std::to_string(c.uiScale) +
                 " margin " + std::to_string(c.margin));
    bl::Input::Current().SetWindowSize(c.width, c.height);
    // The settings are changed directly, without the widgets, and take effect through Commit. The
    // dialog stays open throughout, so it has to lay itself out again each time the window or the
    // settings change.
    Comfort().uiScale = c.uiScale;
    Comfort().safeMargin = c.margin;
    Comfort().Commit();
    Frames(2);
    EXPECT_EQ(Dialog().IsWide(), c.wide);
    // The margin is a share of the window's height: at 960 and 0.07 it takes 67.2 pixels at each
    // end, leaving 67.2 to 892.8 for the panel. The sides are checked against the plain window
    // width.
    const float top = c.height * c.margin, bottom = c.height * (1 - c.margin);
    const bl::UiRect panel = RectOf("Settings Panel")->PixelRect();
    EXPECT_GE(panel.min.x, 0.f);
    EXPECT_LE(panel.max.x, static_cast<float>(c.width));
    EXPECT_GE(panel.min.y, top - 0.5f) << "clear of the top margin";
    EXPECT_LE(panel.max.y, bottom + 0.5f) << "clear of the bottom margin";
    for (bl::Button* b : Dialog().gameObject().GetComponentsInChildren<bl::Button>()) {
      const bl::UiRect r = b->gameObject().GetComponent<bl::RectTransform>()->PixelRect();
      EXPECT_TRUE(r.min.x >= panel.min.x && r.max.x <= panel.max.x && r.min.y >= panel.min.y &&
                  r.max.y <= panel.max.y)
          << b->gameObject().name() << " lies outside the panel";
      // The least height is 5% of the shorter side, so turning the window does not change it: 27
      // pixels for both 540 x 960 and 960 x 540.
      EXPECT_GE(r.Size().y, 0.05f * std::min(c.width, c.height)) << b->gameObject().name() << " is too small to tap";
    }
  }

  // Where it fits, the player's UI size shows on the dialog itself.
  bl::Input::Current().SetWindowSize(540, 960);
  Comfort().safeMargin = 0;
  // If neither panel were held to the window, the widths would stand at exactly 0.85. Holding the
  // 100% panel back makes it narrower and raises the ratio a little, hence the band from 0.8 to
  // 0.9.
  float widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    Comfort().uiScale = i == 0 ? 1.f : 0.85f;
    Comfort().Commit();
    Frames(2);
    widths[i] = RectOf("Settings Panel")->PixelRect().Size().x;
  }
  // 100% is held to the window's width (a little under full size); 85% fits as it is.
  EXPECT_LT(widths[1], widths[0] * 0.9f);
  EXPECT_GT(widths[1], widths[0] * 0.8f);
}

}  // namespace
}  // namespace settingstest
