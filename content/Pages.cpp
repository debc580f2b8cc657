// The menu scene's end pages, dialogs and small items: the loading page, the win and lose pages,
// the pause and warning dialogs (the settings dialog and its gear: SettingsDialog.cpp), the
// flying coins and the back key, each wired into the UI manager's lists. Every button has a stable name, so
// a bot and the tests can press it. For the level scenes: the tutorial's label and steps, and
// the camera of the end pages' shot of the gunner.
#include <string>

#include "content/UiBuild.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/LoadingPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "game/ui/WinPage.h"
#include "game/ui/framework/BackKeyListener.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

constexpr bl::Color kDim{0.03f, 0.04f, 0.08f, 0.6f};
constexpr bl::Color kDeepDim{0.03f, 0.04f, 0.08f, 0.45f};
constexpr bl::Color kPanel{0.12f, 0.15f, 0.24f, 0.96f};
using namespace ui;

// Panels and buttons keep the corners of the rounded sprite at any size.
bl::Image& Rounded(bl::GameObject& o, bl::Color color) {
  bl::Image& image = Picture(o, bl::sprites::kRoundedRect, color);
  image.SetSliced(32);
  return image;
}

bl::Button& CaptionButton(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& caption,
                          bl::Vec2 anchor, bl::Vec2 size, bl::Color color = kOrange) {
  bl::GameObject& o = Pinned(scene, parent, name, anchor, size);
  Rounded(o, color);
  auto& button = o.AddComponent<bl::Button>();
  bl::GameObject& label = Widget(scene, o, name + " Label");
  label.GetComponent<bl::RectTransform>()->Stretch();
  auto& text = label.AddComponent<bl::Text>();
  text.text = caption;
  text.fontSize = size.y * 0.42f;
  text.bold = true;
  return button;
}

// A full-screen object whose dimmed backdrop takes the pointer, so nothing behind it (the
// joystick, the menu's buttons) reacts while it shows.
template <class Page>
Page& Screen(bl::Scene& scene, bl::GameObject& canvas, const std::string& name, bl::Color backdrop = kDim) {
  bl::GameObject& o = Widget(scene, canvas, name);
  o.GetComponent<bl::RectTransform>()->Stretch();
  Picture(o, "", backdrop);
  return o.AddComponent<Page>();
}

bl::GameObject& Panel(bl::Scene& scene, bl::GameObject& parent, const std::string& name, bl::Vec2 anchor,
                      bl::Vec2 size) {
  bl::GameObject& o = Pinned(scene, parent, name, anchor, size);
  Rounded(o, kPanel);
  return o;
}

struct EndPageWidgets {
  bl::Button* button = nullptr;
  bl::Text* coins = nullptr;
  bl::Text* monsters = nullptr;
  bl::Image* monster = nullptr;
};

// The result panel both end pages share: the first monster's picture with the number killed,
// the coins earned, and the page's one button.
EndPageWidgets EndPageLayout(bl::Scene& scene, bl::GameObject& page, const std::string& prefix,
                             const std::string& title, bl::Color titleColor, const std::string& buttonName,
                             const std::string& caption) {
  EndPageWidgets w;
  bl::Text& heading = Label(scene, page, prefix + " Title", title, {0.5f, 0.9f}, {1000, 170}, 140, true);
  heading.color = titleColor;
  bl::GameObject& panel = Panel(scene, page, prefix + " Panel", {0.5f, 0.31f}, {820, 420});
  Label(scene, panel, prefix + " Monsters Caption", "MONSTERS", {0.3f, 0.86f}, {360, 60}, 44);
  bl::GameObject& portrait = Pinned(scene, panel, prefix + " Monster Image", {0.3f, 0.5f}, {200, 200});
  w.monster = &Picture(portrait, "");
  w.monsters = &Label(scene, panel, prefix + " Monster Count", "0", {0.3f, 0.15f}, {360, 90}, 80, true);
  Label(scene, panel, prefix + " Coins Caption", "COINS", {0.72f, 0.86f}, {360, 60}, 44);
  Picture(Pinned(scene, panel, prefix + " Coin Icon", {0.72f, 0.5f}, {170, 170}), bl::sprites::kCoin);
  w.coins = &Label(scene, panel, prefix + " Coin Count", "0", {0.72f, 0.15f}, {360, 90}, 80, true);
  w.coins->color = kGold;
  w.button = &CaptionButton(scene, page, buttonName, caption, {0.5f, 0.1f}, {620, 170}, kGreen);
  return w;
}

void AddLoadingPage(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& page = Screen<LoadingPage>(scene, canvas, "Loading Page", {0.08f, 0.1f, 0.16f, 0.92f});
  Label(scene, page.gameObject(), "Loading Title", "LOADING...", {0.5f, 0.5f}, {900, 160}, 96, true);
  ui.loadingPage = &page;
  ui.allPages.emplace_back(&page);
}

void AddEndPages(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& win = Screen<WinPage>(scene, canvas, "Win Page", kDeepDim);
  const EndPageWidgets w = EndPageLayout(scene, win.gameObject(), "Win", "VICTORY", kGold, "Next Level Button",
                                         "NEXT LEVEL");
  win.SetSceneData(w.button, w.coins, w.monsters, w.monster);

  auto& lose = Screen<LosePage>(scene, canvas, "Lose Page", kDeepDim);
  const EndPageWidgets l = EndPageLayout(scene, lose.gameObject(), "Lose", "DEFEAT", {0.95f, 0.35f, 0.3f, 1},
                                         "Retry Button", "RETRY");
  lose.SetSceneData(l.button, l.coins, l.monsters, l.monster);

  ui.allPages.emplace_back(&win);
  ui.allPages.emplace_back(&lose);
}

void AddPauseDialog(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& pause = Screen<PauseDialog>(scene, canvas, "Pause Dialog");
  bl::GameObject& panel = Panel(scene, pause.gameObject(), "Pause Panel", {0.5f, 0.5f}, {760, 720});
  Label(scene, panel, "Pause Title", "PAUSED", {0.5f, 0.82f}, {700, 140}, 110, true);
  bl::Button& resume = CaptionButton(scene, panel, "Resume Button", "RESUME", {0.5f, 0.5f}, {560, 160}, kGreen);
  bl::Button& restart = CaptionButton(scene, panel, "Restart Button", "RESTART", {0.5f, 0.2f}, {560, 160});
  pause.SetSceneData(&resume, &restart);
  ui.allDialogs.emplace_back(&pause);
}

void AddWarningDialog(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& warning = Screen<WarningDialog>(scene, canvas, "Warning Dialog", {0.03f, 0.04f, 0.08f, 0.45f});
  bl::GameObject& panel = Panel(scene, warning.gameObject(), "Warning Panel", {0.5f, 0.5f}, {840, 680});
  Label(scene, panel, "Warning Title", "NOT ENOUGH COINS", {0.5f, 0.84f}, {800, 120}, 76, true);
  bl::Text& hint = Label(scene, panel, "Warning Text", "Watch a short video to get 150 coins.", {0.5f, 0.6f},
                         {720, 150}, 52);
  hint.wordWrap = true;
  bl::Button& reward = CaptionButton(scene, panel, "Reward Button", "+150", {0.5f, 0.34f}, {520, 150}, kGreen);
  Picture(Pinned(scene, reward.gameObject(), "Reward Coin Icon", {0.16f, 0.5f}, {100, 100}), bl::sprites::kCoin);
  bl::Button& close = CaptionButton(scene, panel, "Close Warning Button", "CLOSE", {0.5f, 0.1f}, {360, 110},
                                    {0.45f, 0.48f, 0.56f, 1});
  warning.SetSceneData(&reward, &close);
  ui.allDialogs.emplace_back(&warning);

  // The flying coins start at the reward button and land on the coin bar; drawn above everything.
  auto& flightObject = Widget(scene, canvas, "Coin Flight");
  flightObject.GetComponent<bl::RectTransform>()->sizeDelta = {0, 0};
  auto& flight = flightObject.AddComponent<Coin_Element>();
  bl::GameObject& coins = Pinned(scene, flightObject, "Coin Flight Coins", {0.5f, 0.5f}, {110, 110});
  Picture(coins, bl::sprites::kCoin).raycastTarget = false;
  flight.coins = &coins;
  flight.clip = bl::ClipLibrary::Get().Find("coin");
  flight.startPosition = &reward.transform();
  if (CoinBar_Item* coinBar = ui.GetItemOfType<CoinBar_Item>()) flight.distanationPosition = &coinBar->transform();
  ui.allItems.emplace_back(&flight);
}

}  // namespace

// SettingsDialog.cpp: the settings dialog and the gear that opens it.
void AddSettings(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui);

void AddEndShotCamera(bl::Scene& scene, PlayerControl& player) {
  if (player.virtualCamera) return;  // the player brings its own
  // In front of the gunner (short of the walls) looking back at it, pitched so that it stands
  // between the end pages' title and their result panel: the end pages make it live.
  bl::GameObject& o = scene.CreateObject("End Shot Camera", &player.transform());
  o.transform().SetLocalPosition({0, 1.2f, 5.5f});
  o.transform().LookAt(player.transform().position() + bl::Vec3(0, 0.07f, 0));
  auto& camera = o.AddComponent<bl::VirtualCamera>();
  camera.priority = 0;
  player.virtualCamera = &camera;
}

void AddTutorialSteps(bl::Scene& scene, TutorialManager& tutorial) {
  // A canvas of its own under the tutorial's object, so the steps show and hide with the
  // tutorial; drawn under the menu scene's canvas, so the pause dialog and the end pages cover
  // it. The panel takes no pointer.
  bl::GameObject& canvasObject = Widget(scene, tutorial.gameObject(), "Tutorial Canvas");
  canvasObject.AddComponent<bl::Canvas>().sortOrder = -1;
  bl::GameObject& panel = Pinned(scene, canvasObject, "Tutorial Panel", {0.5f, 0.8f}, {900, 200});
  Rounded(panel, {0.05f, 0.07f, 0.12f, 0.7f}).raycastTarget = false;
  bl::Text& text = Label(scene, panel, "Tutorial Text", "", {0.5f, 0.5f}, {840, 180}, 54, true);
  text.wordWrap = true;
  tutorial.mainTxt = &text;
  tutorial.tutorialSequences = {
      {"Drag on the lower half of the screen to walk. Your gunner shoots by itself.", TutorialAction::Walk},
      {"Big monsters split in two when they fall. Keep moving and stay out of their way!",
       TutorialAction::AvoidEnemy},
      {"Stop running to let your blast go off around you. Clear the field to win!", TutorialAction::AvoidEnemy},
  };
}

void AddPagesAndDialogs(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  AddLoadingPage(scene, canvas, ui);
  AddEndPages(scene, canvas, ui);
  AddPauseDialog(scene, canvas, ui);
  AddSettings(scene, canvas, ui);
  AddWarningDialog(scene, canvas, ui);
  ui.gameObject().AddComponent<Zel::UI::BackKeyListener>();
}

}  // namespace content
