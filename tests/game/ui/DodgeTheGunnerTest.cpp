// The tutorial's panel moves off the gunner while he walks under it and comes back once he is
// clear of its place, without flickering at the edge; a layout that moves it meanwhile wins. In a
// wide window it steps aside, away from the stick's side, and never past the window's edge.
#include <gtest/gtest.h>

#include "game/ui/DodgeTheGunner.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Ui.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

class DodgeTheGunnerTest : public GunnerTest {
 protected:
  void SetUp() override {
    SetUpBattle();
    gunner = MakeGunner({0, 0, 0});
    engine->System<bl::RenderSystem>().SetViewport(540, 960);
    bl::Input::Current().SetWindowSize(540, 960);
    bl::GameObject& eye = level->CreateObject("Eye");
    eye.transform().SetPosition({0, 20, 0});
    eye.transform().LookAt(bl::Vec3(0), bl::Vec3(0, 0, 1));  // straight down, north at the top
    eye.AddComponent<bl::Camera>();
    bl::GameObject& canvasObject = level->CreateObject("Canvas");
    canvasObject.AddComponent<bl::RectTransform>();
    canvasObject.AddComponent<bl::Canvas>();
    bl::GameObject& panelObject = level->CreateObject("Panel", &canvasObject.transform());
    panel = &panelObject.AddComponent<bl::RectTransform>();
    panel->Pin({0.5f, 0.5f}, {900, 190}, {0, -300});  // below the middle of the screen
    dodge = &panelObject.AddComponent<DodgeTheGunner>();
    Frames(1);
  }
  // The gunner at z on the field's middle line; north is up the screen.
  void GunnerAt(float z) {
    gunner.player->transform().SetPosition({0, 0, z});
    Frames(2);
  }

  GunnerParts gunner;
  bl::RectTransform* panel = nullptr;
  DodgeTheGunner* dodge = nullptr;
};

TEST_F(DodgeTheGunnerTest, ThePanelStepsAsideWhileHeIsUnderItAndComesBack) {
  const bl::Vec2 home = panel->anchoredPosition;
  GunnerAt(6);  // well above the panel
  EXPECT_FALSE(dodge->Dodging());
  EXPECT_EQ(panel->anchoredPosition, home);
  float z = 6;
  for (; z > -12 && !dodge->Dodging(); z -= 0.25f) GunnerAt(z);
  ASSERT_TRUE(dodge->Dodging()) << "walked down under the panel";
  EXPECT_EQ(panel->anchoredPosition, home + dodge->shift);
  GunnerAt(z - 0.25f);  // still under its own place: it stays away, no flicker
  EXPECT_TRUE(dodge->Dodging());
  GunnerAt(8);
  EXPECT_FALSE(dodge->Dodging());
  EXPECT_EQ(panel->anchoredPosition, home);

  // Moved by a layout while away (the window turned): that becomes its place.
  GunnerAt(z);
  ASSERT_TRUE(dodge->Dodging());
  panel->anchoredPosition = {0, -100};
  Frames(1);
  GunnerAt(8);
  EXPECT_EQ(panel->anchoredPosition, bl::Vec2(0, -100));
}

TEST_F(DodgeTheGunnerTest, InAWideWindowItStepsAwayFromTheStickAndStaysOnTheScreen) {
  engine->System<bl::RenderSystem>().SetViewport(960, 540);
  bl::Input::Current().SetWindowSize(960, 540);
  dodge->landscapeShift = {-2000, 0};  // further than the room beside the field
  for (const bool leftHanded : {false, true}) {
    SCOPED_TRACE(leftHanded ? "left hand" : "right hand");
    bl::ScreenLayout::Get().Set({.scale = 1.25f, .mirrored = leftHanded});
    panel->anchoredPosition = {0, -60};
    GunnerAt(8);
    float z = 8;
    for (; z > -12 && !dodge->Dodging(); z -= 0.25f) GunnerAt(z);
    ASSERT_TRUE(dodge->Dodging()) << "walked down under the panel";
    const bl::UiRect r = panel->PixelRect();
    EXPECT_GE(r.min.x, -0.5f);
    EXPECT_LE(r.max.x, 960.5f);
    // The stick takes drags on the thumb's side: right-handed on the right, so the panel goes left.
    if (leftHanded) EXPECT_GT(r.Center().x, 480.f);
    else EXPECT_LT(r.Center().x, 480.f);
    GunnerAt(8);
    EXPECT_EQ(panel->anchoredPosition, bl::Vec2(0, -60)) << "back home once he is clear";
  }
}

}  // namespace
}  // namespace gametest
