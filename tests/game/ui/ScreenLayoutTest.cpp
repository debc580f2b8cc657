// Every screen of the real menu content in every window shape (phones from 16:9 to 21:9 and
// tablets, both ways round), at every UI size of the settings' range, with either hand and with
// and without safe margins: every widget that shows lies inside the window, the blocks a screen
// is made of (with the items that stand beside it, like the coin bar) overlap no other, each
// button is a finger's size and overlaps no other, and no label runs out of its rect. Then the
// ways a HUD item used to come twice: pause and resume, a settings change, the end pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/flow/ComfortSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/HUDPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/WinPage.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace uitest {
namespace {

// The smallest side of anything tapped, in canvas units at UI size 100%: about 7 mm where the
// canvas is smallest on the hand, a phone held sideways (1080 units across its short side).
constexpr float kTouchTarget = 110;
constexpr float kSlack = 0.5f;       // pixels of rounding allowed at an edge

struct Shape {
  const char* name;
  int width, height;
};
// One window per shape; canvases scale with the window, so the pixel size itself matters little.
constexpr Shape kShapes[] = {
    {"portrait 16:9", 540, 960},   {"portrait 19.5:9", 540, 1170}, {"portrait 20:9", 540, 1200},
    {"portrait 21:9", 540, 1260},  {"landscape 16:9", 960, 540},   {"landscape 20:9", 1200, 540},
    {"tablet 3:4", 768, 1024},     {"tablet 4:3", 1024, 768},
};
// The ends and the steps of the settings' ranges.
constexpr float kUiScales[] = {0.85f, 1.f, 1.12f, 1.25f};
constexpr float kSafeMargins[] = {0.f, 0.08f};

bool Overlap(const bl::UiRect& a, const bl::UiRect& b) {
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

std::string Describe(const bl::UiRect& r) {
  return "(" + std::to_string(static_cast<int>(r.min.x)) + "," + std::to_string(static_cast<int>(r.min.y)) + ")-(" +
         std::to_string(static_cast<int>(r.max.x)) + "," + std::to_string(static_cast<int>(r.max.y)) + ")";
}

// Whether a graphic puts something on the screen now.
bool Shows(const bl::Graphic& g) {
  if (!g.gameObject().activeInHierarchy() || !g.IsEnabled() || g.color.a <= 0.01f) return false;
  if (const auto* text = dynamic_cast<const bl::Text*>(&g)) return !text->text.empty();
  return true;
}

// Parts of a screen that are not laid out against the others: copies drawn under a title, paper
// and coins that fly across the whole page, the steering area (its base appears under the finger).
bool Decoration(const bl::GameObject& o) {
  const std::string& name = o.name();
  return name == "Confetti" || name == "Coin Shower" || name == "Joystick" ||
         (name.size() > 7 && name.compare(name.size() - 7, 7, " Shadow") == 0);
}

class ScreenLayoutTest : public shoptest::MenuContentTest {
 protected:
  // A page or dialog under the menu scene's canvas.
  bl::GameObject* Named(const std::string& name) {
    for (bl::GameObject* root : engine->GetSceneAt(0)->roots())
      if (root->name() == "Canvas")
        if (bl::Transform* found = root->transform().Find(name)) return &found->gameObject();
    return nullptr;
  }

  bl::Vec2 Window() const {
    return {static_cast<float>(bl::Input::Current().WindowWidth()),
            static_cast<float>(bl::Input::Current().WindowHeight())};
  }

  // Where a graphic draws, in window pixels: a label only where its lines go.
  static bl::UiRect Drawn(const bl::Graphic& g) {
    const auto* rect = g.gameObject().GetComponent<bl::RectTransform>();
    bl::UiRect r = rect->PixelRect();
    const auto* text = dynamic_cast<const bl::Text*>(&g);
    if (!text) return r;
    const bl::Vec2 room = rect->LayoutSize();
    const bl::Vec2 needed = glm::min(text->wordWrap ? text->PreferredSize(room.x) : text->PreferredSize(), room);
    const bl::Vec2 perUnit = r.Size() / glm::max(room, bl::Vec2(1));
    const bl::Vec2 spare = (room - needed) * perUnit;
    const float left = text->alignment == bl::TextAlign::Left ? 0 : text->alignment == bl::TextAlign::Right ? 1 : 0.5f;
    const float top = text->verticalAlignment == bl::TextVerticalAlign::Top      ? 0
                      : text->verticalAlignment == bl::TextVerticalAlign::Bottom ? 1
                                                                                 : 0.5f;
    r.min += spare * bl::Vec2(left, top);
    r.max -= spare * bl::Vec2(1 - left, 1 - top);
    return r;
  }

  // What `o` and its children show, a window-pixel rect per graphic; empty when nothing shows.
  std::vector<bl::UiRect> Shown(bl::GameObject& o) {
    std::vector<bl::UiRect> rects;
    for (bl::Graphic* g : o.GetComponentsInChildren<bl::Graphic>(false)) {
      if (!Shows(*g) || Decoration(g->gameObject())) continue;
      // A full-screen backdrop is no block of its own.
      const bl::UiRect r = Drawn(*g);
      if (r.Size().x >= Window().x - 1 && r.Size().y >= Window().y * 0.9f) continue;
      rects.push_back(r);
    }
    return rects;
  }

  struct Block {
    std::string name;
    std::vector<bl::UiRect> rects;
  };
  // The blocks the screen under `root` is made of: its shown children, and for a page the items
  // of the UI manager that show beside it (a dialog dims whatever is under it).
  std::vector<Block> Blocks(bl::GameObject& root) {
    std::vector<Block> blocks;
    for (bl::Transform* child : root.transform().children())
      if (child->gameObject().activeSelf() && !Decoration(child->gameObject()))
        blocks.push_back({child->gameObject().name(), Shown(child->gameObject())});
    if (!root.GetComponent<Zel::UI::Zel_Dialog>())
      for (const bl::Ref<Zel::UI::UI_Elements>& item : Ui().allItems)
        if (item && item->gameObject().activeInHierarchy() && !item->transform().IsChildOf(root.transform()))
          blocks.push_back({item->gameObject().name(), Shown(item->gameObject())});
    return blocks;
  }

  // Where two blocks overlap: the first pair of their graphics that does.
  static std::string Clash(const Block& a, const Block& b) {
    for (const bl::UiRect& ra : a.rects)
      for (const bl::UiRect& rb : b.rects)
        if (Overlap(ra, rb)) return a.name + " " + Describe(ra) + " overlaps " + b.name + " " + Describe(rb);
    return "";
  }

  // Checks the screen under `root` in the window as it is now.
  void CheckScreen(bl::GameObject& root) {
    const bl::Vec2 window = Window();
    for (bl::Graphic* g : root.GetComponentsInChildren<bl::Graphic>(false)) {
      if (!Shows(*g) || Decoration(g->gameObject())) continue;
      bool decorated = false;  // under a decoration
      for (bl::Transform* t = g->transform().parent(); t && t != &root.transform(); t = t->parent())
        decorated = decorated || Decoration(t->gameObject());
      if (decorated) continue;
      const bl::UiRect r = Drawn(*g);
      const bool inside = r.min.x >= -kSlack && r.min.y >= -kSlack && r.max.x <= window.x + kSlack &&
                          r.max.y <= window.y + kSlack;
      EXPECT_TRUE(inside) << g->gameObject().name() << " " << Describe(r) << " leaves the window";
    }
    const std::vector<Block> blocks = Blocks(root);
    for (size_t i = 0; i < blocks.size(); ++i)
      for (size_t j = i + 1; j < blocks.size(); ++j) EXPECT_EQ(Clash(blocks[i], blocks[j]), "");

    std::vector<std::pair<std::string, bl::UiRect>> buttons;
    for (bl::Button* button : root.GetComponentsInChildren<bl::Button>(false)) {
      const auto* rect = button->gameObject().GetComponent<bl::RectTransform>();
      const std::string& name = button->gameObject().name();
      const bl::UiRect pixels = rect->PixelRect();
      // On the screen, in units of a canvas at UI size 100%; a smaller UI size is the player's
      // choice and shrinks the target with it.
      const float uiScale = ComfortSettings::Get().uiScale;
      const bl::Vec2 size = pixels.Size() / rect->GetCanvas()->ScaleFactor() * uiScale;
      EXPECT_GE(std::min(size.x, size.y), kTouchTarget * std::min(uiScale, 1.f) - kSlack)
          << name << " is too small to tap";
      for (const auto& [other, otherPixels] : buttons)
        EXPECT_FALSE(Overlap(pixels, otherPixels)) << name << " overlaps " << other;
      buttons.emplace_back(name, pixels);
    }
    for (bl::Text* text : root.GetComponentsInChildren<bl::Text>(false)) {
      if (!Shows(*text) || Decoration(text->gameObject())) continue;
      const std::string& name = text->gameObject().name();
      const bl::Vec2 room = text->gameObject().GetComponent<bl::RectTransform>()->LayoutSize();
      const bl::Vec2 needed = text->wordWrap ? text->PreferredSize(room.x) : text->PreferredSize();
      EXPECT_LE(needed.x, room.x + 0.5f) << name << " '" << text->text << "' runs out sideways";
      EXPECT_LE(needed.y, room.y + 0.5f) << name << " '" << text->text << "' runs out downwards";
    }
  }

  // The player's choices, made the way the settings dialog makes them.
  void Choose(float uiScale, bool leftHanded, float safeMargin) {
    ComfortSettings& comfort = ComfortSettings::Get();
    comfort.uiScale = uiScale;
    comfort.leftHanded = leftHanded;
    comfort.safeMargin = safeMargin;
    comfort.Commit();
  }

  // Coin read-outs on the screen now: the coin bar and the HUD's own.
  int CoinBoxesShown() {
    int shown = 0;
    for (const char* name : {"Coin Bar", "HUD/Coins"})
      if (bl::GameObject* o = Named(name); o && o->activeInHierarchy()) ++shown;
    return shown;
  }
};

struct Screen {
  const char* root;
  std::function<void()> open;
  int settleFrames = 3;  // pages that pop in are checked once they stand still
};

TEST_F(ScreenLayoutTest, EveryScreenFitsEveryShapeSizeHandAndMargin) {
  Boot();
  // A long number where the game shows its largest ones.
  Save().Coins(1234567);
  const Screen screens[] = {
      {"Main Menu", [&] { Ui().OpenPage(Ui().mainMenu.Get()); }},
      {"Shop Page", [&] { Press("Shop Button"); }},
      {"HUD", [&] {
         Ui().OpenPage(Ui().hud.Get());
         Ui().GetPageOfType<HUDPage>()->PowerBoostObj()->SetActive(true);  // as a pick-up shows it
       }},
      {"Win Page", [&] { Ui().OpenPage(WinPage::instance.Get()); }, 90},
      {"Lose Page", [&] { Ui().OpenPage(LosePage::instance.Get()); }, 90},
      {"Pause Dialog", [&] { Ui().OpenDialog(PauseDialog::instance.Get()); }},
      {"Warning Dialog", [&] { Ui().OpenDialog(WarningDialog::instance.Get()); }},
      {"Setting Dialog", [&] { Ui().OpenDialog(SettingDialog::instance.Get()); }},
  };
  for (const Shape& shape : kShapes)
    for (const float uiScale : kUiScales)
      for (const bool leftHanded : {false, true})
        for (const float margin : kSafeMargins) {
          bl::Input::Current().SetWindowSize(shape.width, shape.height);
          Choose(uiScale, leftHanded, margin);
          for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.root) + ", " + shape.name + ", UI " +
                         std::to_string(static_cast<int>(uiScale * 100 + 0.5f)) + "%, " +
                         (leftHanded ? "left" : "right") + " hand, margins " + std::to_string(margin));
            Ui().OpenPage(Ui().mainMenu.Get());
            Frames(1);
            screen.open();
            Frames(screen.settleFrames);
            bl::GameObject* root = Named(screen.root);
            ASSERT_NE(root, nullptr);
            ASSERT_TRUE(root->activeInHierarchy());
            CheckScreen(*root);
            if (auto* dialog = root->GetComponent<Zel::UI::Zel_Dialog>()) Ui().CloseDialog(dialog);
            if (HasFailure()) return;  // one combination's faults, not a thousand copies of them
          }
        }
  bl::Time::SetTimeScale(1);
}

// Resuming from the pause dialog, changing a setting and ending the level each leave one coin
// box on the screen, in one place.
TEST_F(ScreenLayoutTest, NoHudItemComesTwice) {
  Boot();
  for (const bool leftHanded : {false, true}) {
    SCOPED_TRACE(leftHanded ? "left hand" : "right hand");
    Choose(1.f, leftHanded, 0.f);
    Ui().OpenPage(Ui().hud.Get());
    Frames(2);
    EXPECT_EQ(CoinBoxesShown(), 1) << "in battle";
    for (int round = 0; round < 2; ++round) {
      Ui().GetPageOfType<HUDPage>()->PauseFunction();
      Frames(2);
      Press("Resume Button");
      Frames(2);
      EXPECT_EQ(CoinBoxesShown(), 1) << "after pause and resume " << round + 1;
      CheckScreen(*Named("HUD"));
    }
    Choose(1.12f, leftHanded, 0.04f);  // a change while the HUD shows
    Frames(2);
    EXPECT_EQ(CoinBoxesShown(), 1) << "after a settings change";
    CheckScreen(*Named("HUD"));
    for (Zel::UI::Zel_Page* end : {static_cast<Zel::UI::Zel_Page*>(WinPage::instance.Get()),
                                   static_cast<Zel::UI::Zel_Page*>(LosePage::instance.Get())}) {
      Ui().OpenPage(Ui().hud.Get());
      Frames(1);
      Ui().GetPageOfType<HUDPage>()->PauseFunction();
      Frames(1);
      Press("Resume Button");
      Ui().OpenPage(end);
      Frames(90);
      EXPECT_LE(CoinBoxesShown(), 1) << "on " << end->gameObject().name();
      CheckScreen(end->gameObject());
    }
  }
  bl::Time::SetTimeScale(1);
}

// The first tutorial step tells the player where to drag, and that is where the stick takes
// drags in each orientation and hand (the whole lower half upright, the thumb's side when wide),
// also when the window turns or the hand changes while the step is on show.
TEST_F(ScreenLayoutTest, TheFirstTutorialStepSaysWhereTheStickTakesDrags) {
  Boot();
  TutorialManager* tutorial = GameManager::instance ? GameManager::instance->tutorial.Get() : nullptr;
  ASSERT_NE(tutorial, nullptr);
  Ui().OpenPage(Ui().hud.Get());
  tutorial->gameObject().SetActive(true);
  for (const Shape& shape : kShapes)
    for (const bool leftHanded : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (leftHanded ? ", left hand" : ", right hand"));
      bl::Input::Current().SetWindowSize(shape.width, shape.height);
      Choose(1.f, leftHanded, 0.f);
      Frames(2);
      ASSERT_EQ(tutorial->ShownStep(), 0);
      const bl::UiRect area = Named("HUD/Joystick")->GetComponent<bl::RectTransform>()->PixelRect();
      const char* where = area.max.x - area.min.x > 0.9f * Window().x ? "the lower half"
                          : area.Center().x > 0.5f * Window().x   ? "the right side"
                                                                  : "the left side";
      EXPECT_NE(tutorial->mainTxt->text.find(where), std::string::npos)
          << "the stick takes drags on " << where << " " << Describe(area) << ", the step says '"
          << tutorial->mainTxt->text << "'";
    }
}

// The tutorial's panel and its words stay inside the window in every shape, UI size and hand
// (at 125% in portrait the panel was built wider than the screen).
TEST_F(ScreenLayoutTest, TheTutorialPanelFitsTheWindowAtEveryUiSize) {
  Boot();
  TutorialManager* tutorial = GameManager::instance ? GameManager::instance->tutorial.Get() : nullptr;
  ASSERT_NE(tutorial, nullptr);
  Ui().OpenPage(Ui().hud.Get());
  tutorial->gameObject().SetActive(true);
  const auto* panel = tutorial->mainTxt->transform().parent()->gameObject().GetComponent<bl::RectTransform>();
  ASSERT_NE(panel, nullptr);
  for (const Shape& shape : kShapes)
    for (const float uiScale : kUiScales)
      for (const bool leftHanded : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) + ", UI " + std::to_string(static_cast<int>(uiScale * 100 + 0.5f)) +
                     "%" + (leftHanded ? ", left hand" : ", right hand"));
        bl::Input::Current().SetWindowSize(shape.width, shape.height);
        Choose(uiScale, leftHanded, 0.f);
        Frames(20);  // popped in
        for (const bl::UiRect& r : {panel->PixelRect(), Drawn(*tutorial->mainTxt)}) {
          EXPECT_GE(r.min.x, -kSlack) << Describe(r);
          EXPECT_LE(r.max.x, Window().x + kSlack) << Describe(r);
          EXPECT_GE(r.min.y, -kSlack) << Describe(r);
          EXPECT_LE(r.max.y, Window().y + kSlack) << Describe(r);
        }
        if (HasFailure()) return;
      }
}

}  // namespace
}  // namespace uitest
