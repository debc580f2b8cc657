// Every screen of the real menu content, in phone and tablet windows both ways round: each
// button that shows lies inside the window, is a finger's size and overlaps no other button of
// its screen, and no label that shows runs out of its rect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ui/LosePage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/WinPage.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace uitest {
namespace {

constexpr float kTouchTarget = 130;  // canvas units, the smallest side of anything tapped

class ScreenLayoutTest : public shoptest::MenuContentTest {
 protected:
  // A page or dialog under the menu scene's canvas.
  bl::GameObject* Named(const std::string& name) {
    for (bl::GameObject* root : engine->GetSceneAt(0)->roots())
      if (root->name() == "Canvas")
        if (bl::Transform* found = root->transform().Find(name)) return &found->gameObject();
    return nullptr;
  }

  // Checks the screen under `root` in the window as it is now.
  void CheckScreen(bl::GameObject& root) {
    const bl::Vec2 window{static_cast<float>(bl::Input::Current().WindowWidth()),
                          static_cast<float>(bl::Input::Current().WindowHeight())};
    std::vector<std::pair<std::string, bl::UiRect>> buttons;
    for (bl::Button* button : root.GetComponentsInChildren<bl::Button>(false)) {
      const auto* rect = button->gameObject().GetComponent<bl::RectTransform>();
      const std::string& name = button->gameObject().name();
      const bl::UiRect pixels = rect->PixelRect();
      const float scale = rect->GetCanvas()->ScaleFactor();
      EXPECT_GE(pixels.min.x, -0.5f) << name;
      EXPECT_GE(pixels.min.y, -0.5f) << name;
      EXPECT_LE(pixels.max.x, window.x + 0.5f) << name;
      EXPECT_LE(pixels.max.y, window.y + 0.5f) << name;
      const bl::Vec2 size = pixels.Size() / scale;
      EXPECT_GE(std::min(size.x, size.y), kTouchTarget - 0.5f) << name << " is too small to tap";
      for (const auto& [other, otherPixels] : buttons) {
        const bool apart = pixels.max.x <= otherPixels.min.x || otherPixels.max.x <= pixels.min.x ||
                           pixels.max.y <= otherPixels.min.y || otherPixels.max.y <= pixels.min.y;
        EXPECT_TRUE(apart) << name << " overlaps " << other;
      }
      buttons.emplace_back(name, pixels);
    }
    for (bl::Text* text : root.GetComponentsInChildren<bl::Text>(false)) {
      if (text->text.empty() || text->color.a <= 0) continue;
      const std::string& name = text->gameObject().name();
      const bl::Vec2 room = text->gameObject().GetComponent<bl::RectTransform>()->LayoutSize();
      const bl::Vec2 needed = text->wordWrap ? text->PreferredSize(room.x) : text->PreferredSize();
      EXPECT_LE(needed.x, room.x + 0.5f) << name << " '" << text->text << "' runs out sideways";
      EXPECT_LE(needed.y, room.y + 0.5f) << name << " '" << text->text << "' runs out downwards";
    }
  }
};

TEST_F(ScreenLayoutTest, EveryScreenFitsPortraitAndLandscapeWindows) {
  Boot();
  // A long number where the game shows its largest ones.
  Save().Coins(1234567);
  struct Screen {
    const char* root;
    std::function<void()> open;
    bool withCoinBar = false;  // the coin bar stands beside the page, not in it
  };
  const Screen screens[] = {
      {"Main Menu", [&] { Ui().OpenPage(Ui().mainMenu.Get()); }, true},
      {"Shop Page", [&] { Press("Shop Button"); }, true},
      {"HUD", [&] { Ui().OpenPage(Ui().hud.Get()); }},
      {"Win Page", [&] { Ui().OpenPage(WinPage::instance.Get()); }},
      {"Lose Page", [&] { Ui().OpenPage(LosePage::instance.Get()); }},
      {"Pause Dialog", [&] { Ui().OpenDialog(PauseDialog::instance.Get()); }},
      {"Warning Dialog", [&] { Ui().OpenDialog(WarningDialog::instance.Get()); }},
  };
  struct Window {
    int width, height;
  };
  for (const Window window : {Window{540, 960}, Window{960, 540}, Window{1080, 2400}, Window{2400, 1080},
                              Window{1536, 2048}, Window{2048, 1536}}) {
    bl::Input::Current().SetWindowSize(window.width, window.height);
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(screen.root) + " in " + std::to_string(window.width) + " x " +
                   std::to_string(window.height));
      Ui().OpenPage(Ui().mainMenu.Get());
      Frames(1);
      screen.open();
      Frames(3);
      bl::GameObject* root = Named(screen.root);
      ASSERT_NE(root, nullptr);
      ASSERT_TRUE(root->activeInHierarchy());
      CheckScreen(*root);
      if (screen.withCoinBar) CheckScreen(*Named("Coin Bar"));
      if (auto* dialog = root->GetComponent<Zel::UI::Zel_Dialog>()) Ui().CloseDialog(dialog);
    }
  }
  bl::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace uitest
