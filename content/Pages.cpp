// The menu scene's end pages, dialogs and small items: the loading page, the win and lose pages,
// the pause and warning dialogs (the settings dialog and its gear: SettingsDialog.cpp), the
// flying coins and the back key, each wired into the UI manager's lists. Every button has a stable name, so
// a bot and the tests can press it. For the level scenes: the tutorial's label and steps, and
// the camera of the end pages' shot of the gunner.
#include <string>

#include "content/GameSprites.h"
#include "content/Tuning.h"
#include "content/UiBuild.h"
#include "game/cosmetic/ShotLight.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/DodgeTheGunner.h"
#include "game/ui/Confetti.h"
#include "game/ui/CountUp.h"
#include "game/ui/CoinShower.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/framework/BackKeyListener.h"
#include "game/ui/LoadingPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/OrientationLayout.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/PopIn.h"
#include "game/ui/SaveLostDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "game/ui/WinPage.h"
#include "game/ui/WinStars.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/render/Light.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

using namespace ui;
constexpr bl::Color kDeepDim{0.03f, 0.04f, 0.08f, 0.12f};
constexpr bl::Color kCalmDim{0.05f, 0.08f, 0.16f, 0.35f};
constexpr bl::Color kConfetti[] = {kGold, kBlue, kGreen, kRed, {0.95f, 0.95f, 1, 1}, {0.8f, 0.45f, 0.95f, 1}};
constexpr int kConfettiPieces = 36;
constexpr float kButtonBottom = 60;  // the end pages' button above the screen's foot
constexpr int kShowerCoins = 12;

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
  bl::GameObject* panel = nullptr;
  bl::RectTransform* coinIcon = nullptr;
};

// A title on a soft plate with a darker copy a little below it, so it reads over the bright
// field; it pops in as its page opens.
bl::Text& PoppingTitle(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& text,
                       bl::Vec2 anchor, bl::Vec2 size, float fontSize, float popFrom) {
  bl::GameObject& o = Pinned(scene, parent, name, anchor, size);
  o.AddComponent<PopIn>().from = popFrom;
  // A soft plate keeps the title readable over a crowded end shot.
  Rounded(Pinned(scene, o, name + " Plate", {0.5f, 0.5f}, {size.x * 0.86f, size.y * 1.05f}),
          bl::Color{kPanel.r, kPanel.g, kPanel.b, 0.55f})
      .raycastTarget = false;
  bl::Text& shadow = Label(scene, o, name + " Shadow", text, {0.5f, 0.5f}, size, fontSize, true);
  shadow.color = {0, 0, 0, 0.4f};
  shadow.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {6, -8};
  return Label(scene, o, name + " Text", text, {0.5f, 0.5f}, size, fontSize, true);
}

// A number that counts up as the page opens: the page writes `name` (drawn transparent), the
// player sees `name` Shown rising to it.
bl::Text& CountedLabel(bl::Scene& scene, bl::GameObject& parent, const std::string& name, bl::Vec2 anchor,
                       bl::Vec2 size, float fontSize, bl::Color color, float delay, const char* tickClip = nullptr) {
  bl::Text& source = Label(scene, parent, name, "0", anchor, size, fontSize, true);
  source.color = bl::Color{0, 0, 0, 0};
  bl::Text& shown = Fitted(Label(scene, parent, name + " Shown", "0", anchor, size, fontSize, true));
  shown.color = color;
  auto& count = shown.gameObject().AddComponent<CountUp>();
  count.source = &source;
  count.shown = &shown;
  count.delay = delay;
  if (tickClip) count.tickClip = bl::ClipLibrary::Get().Find(tickClip);
  return source;
}

// The result panel both end pages share: the first monster's picture with the number killed,
// the coins earned, and the page's one button.
struct EndPageLook {
  std::string title;
  bl::Color titleColor;
  float titlePopFrom;  // a win pops from small, a loss only settles
  float panelBottom;   // the result panel's lower edge above the screen's foot
  std::string buttonName;
  std::string caption;
};

EndPageWidgets EndPageLayout(bl::Scene& scene, bl::GameObject& page, const std::string& prefix,
                             const EndPageLook& look) {
  EndPageWidgets w;
  // The title hangs from the top and the panel and the button stand on the foot, so a short
  // screen (a large UI size, safe margins) only narrows the gap where the gunner stands.
  bl::Text& heading = PoppingTitle(scene, page, prefix + " Title", look.title, {0.5f, 1}, {860, 170}, 140,
                                   look.titlePopFrom);
  // Below the coin bar's corner.
  heading.transform().parent()->gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {0, -250};
  heading.color = look.titleColor;
  constexpr bl::Vec2 kPanel{760, 360};
  bl::GameObject& panel = Panel(scene, page, prefix + " Panel", {0.5f, 0}, kPanel);
  panel.GetComponent<bl::RectTransform>()->anchoredPosition = {0, look.panelBottom + kPanel.y / 2};
  w.panel = &panel;
  Label(scene, panel, prefix + " Monsters Caption", "MONSTERS", {0.3f, 0.86f}, {360, 60}, 46).color = kCalm;
  bl::GameObject& portrait = Pinned(scene, panel, prefix + " Monster Image", {0.3f, 0.5f}, {160, 160});
  w.monster = &Picture(portrait, sprites::kMonsterPortrait);  // until the battle's first kind shows
  w.monsters = &CountedLabel(scene, panel, prefix + " Monster Count", {0.3f, 0.15f}, {360, 90}, 80, {1, 1, 1, 1}, 0.2f);
  Label(scene, panel, prefix + " Coins Caption", "COINS", {0.72f, 0.86f}, {360, 60}, 46).color = kCalm;
  w.coinIcon = Pinned(scene, panel, prefix + " Coin Icon", {0.72f, 0.5f}, {150, 150}).GetComponent<bl::RectTransform>();
  Picture(w.coinIcon->gameObject(), sprites::kCoin);
  w.coins = &CountedLabel(scene, panel, prefix + " Coin Count", {0.72f, 0.15f}, {360, 90}, 80, kGold, 0.45f, "coin_tick");
  w.button = &CaptionButton(scene, page, look.buttonName, look.caption, {0.5f, 0}, {620, 170}, kGreen);
  w.button->gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {0, kButtonBottom + 85};
  return w;
}

void AddLoadingPage(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& page = Screen<LoadingPage>(scene, canvas, "Loading Page", kFade);
  Label(scene, page.gameObject(), "Loading Title", "LOADING...", {0.5f, 0.5f}, {900, 160}, 96, true);
  ui.loadingPage = &page;
  ui.allPages.emplace_back(&page);
}

// Paper pieces over the whole page, drawn over everything on it and taking no pointer.
void AddConfetti(bl::Scene& scene, bl::GameObject& page) {
  bl::GameObject& o = Widget(scene, page, "Confetti");
  o.GetComponent<bl::RectTransform>()->Stretch();
  auto& confetti = o.AddComponent<Confetti>();
  for (int i = 0; i < kConfettiPieces; ++i) {
    const bl::Vec2 size = i % 3 == 0 ? bl::Vec2{30, 46} : bl::Vec2{40, 26};
    bl::GameObject& piece = Pinned(scene, o, "Confetti " + std::to_string(i), {0.5f, 1}, size);
    Picture(piece, bl::sprites::kWhite, kConfetti[i % std::size(kConfetti)]).raycastTarget = false;
    confetti.pieces.emplace_back(piece.GetComponent<bl::RectTransform>());
  }
}

// Three stars under the title, popping in one after the other; the earned ones gold.
void AddStars(bl::Scene& scene, bl::GameObject& page) {
  // Just above the result panel: the end shot puts the gunner's head under the title.
  bl::GameObject& row = Pinned(scene, page, "Win Stars", {0.5f, 0}, {560, 170}, {0, kButtonBottom + 235 + 360 + 95});
  auto& stars = row.AddComponent<WinStars>();
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 160.f : 128.f;
    bl::GameObject& star = Pinned(scene, row, "Win Star " + std::to_string(i), {0.5f, 0.5f}, bl::Vec2(side),
                                  {static_cast<float>(i - 1) * 180, i == 1 ? 14.f : 0.f});
    stars.stars.emplace_back(&Picture(star, sprites::kStar));
    stars.stars.back()->raycastTarget = false;
    auto& pop = star.AddComponent<PopIn>();
    pop.delay = 0.35f + 0.2f * static_cast<float>(i);
    pop.duration = 0.3f;
    pop.from = 0.2f;
  }
}

// Coins that fly from the result panel's coin into the coin bar, drawn over the whole page.
CoinShower& AddCoinShower(bl::Scene& scene, bl::GameObject& page, bl::RectTransform* from, CoinBar_Item* bar) {
  bl::GameObject& o = Widget(scene, page, "Coin Shower");
  o.GetComponent<bl::RectTransform>()->Stretch();
  auto& shower = o.AddComponent<CoinShower>();
  for (int i = 0; i < kShowerCoins; ++i) {
    bl::GameObject& coin = Pinned(scene, o, "Shower Coin " + std::to_string(i), {0.5f, 0.5f}, {96, 96});
    Picture(coin, sprites::kCoin).raycastTarget = false;
    coin.SetActive(false);
    shower.coins.emplace_back(coin.GetComponent<bl::RectTransform>());
  }
  shower.from = from;
  shower.bar = bar;
  shower.clip = bl::ClipLibrary::Get().Find("coin");
  return shower;
}

void AddEndPages(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui, const Economy& economy,
                 const BattleFeedback& feedback) {
  auto& win = Screen<WinPage>(scene, canvas, "Win Page", kDeepDim);
  const EndPageWidgets w = EndPageLayout(scene, win.gameObject(), "Win",
                                         {"VICTORY", kGold, 0.3f, kButtonBottom + 235, "Next Level Button", "NEXT LEVEL"});
  win.SetSceneData(w.button, w.coins, w.monsters, w.monster);
  win.nextLevelBonus = economy.nextLevelBonus;
  // The bonus the button pays, on a gold chip at its corner.
  bl::GameObject& bonus = Pinned(scene, w.button->gameObject(), "Next Level Bonus", {1, 1}, {200, 90}, {-30, 0});
  Rounded(bonus, kGold).raycastTarget = false;
  Label(scene, bonus, "Next Level Bonus Text", "+" + std::to_string(economy.nextLevelBonus), {0.62f, 0.5f},
        {110, 70}, 56, true)
      .color = {0.25f, 0.16f, 0.02f, 1};
  Picture(Pinned(scene, bonus, "Next Level Bonus Coin", {0.22f, 0.5f}, {64, 64}), sprites::kCoin).raycastTarget =
      false;
  AddStars(scene, win.gameObject());
  AddConfetti(scene, win.gameObject());
  CoinBar_Item* coinBar = ui.GetItemOfType<CoinBar_Item>();
  if (coinBar) win.items.emplace_back(coinBar);  // the coins land in it
  win.items.emplace_back(&AddCoinShower(scene, win.gameObject(), w.coinIcon, coinBar));

  auto& lose = Screen<LosePage>(scene, canvas, "Lose Page", kCalmDim);
  const EndPageWidgets l = EndPageLayout(scene, lose.gameObject(), "Lose",
                                         {"DEFEAT", kCalm, 0.85f, kButtonBottom + 315, "Retry Button", "RETRY"});
  lose.SetSceneData(l.button, l.coins, l.monsters, l.monster);
  bl::Text& line = Label(scene, lose.gameObject(), "Lose Encouragement",
                         "Your coins are kept. Upgrade your gunner and try again!", {0.5f, 0}, {880, 110}, 44);
  line.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {0, kButtonBottom + 250};
  line.wordWrap = true;
  line.color = {0.9f, 0.93f, 1, 1};
  lose.encouragementText = &line;
  if (coinBar) lose.items.emplace_back(coinBar);  // the kept coins

  for (Zel::UI::Zel_Page* page : {static_cast<Zel::UI::Zel_Page*>(&win), static_cast<Zel::UI::Zel_Page*>(&lose)})
    for (CountUp* count : page->gameObject().GetComponentsInChildren<CountUp>(true)) count->tickSeconds = feedback.coinTickSeconds;

  ui.allPages.emplace_back(&win);
  ui.allPages.emplace_back(&lose);
}

void AddPauseDialog(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& pause = Screen<PauseDialog>(scene, canvas, "Pause Dialog");
  bl::GameObject& panel = Panel(scene, pause.gameObject(), "Pause Panel", {0.5f, 0.5f}, {760, 720});
  Picture(Pinned(scene, panel, "Pause Icon", {0.5f, 0.9f}, {90, 90}), bl::sprites::kPause, kCalm).raycastTarget = false;
  Label(scene, panel, "Pause Title", "PAUSED", {0.5f, 0.72f}, {700, 120}, 96, true);
  bl::Button& resume = CaptionButton(scene, panel, "Resume Button", "RESUME", {0.5f, 0.46f}, {560, 160}, kGreen);
  bl::Button& restart = CaptionButton(scene, panel, "Restart Button", "RESTART", {0.5f, 0.18f}, {560, 150}, kBlue);
  pause.SetSceneData(&resume, &restart);
  ui.allDialogs.emplace_back(&pause);
}

void AddWarningDialog(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui, const Economy& economy) {
  auto& warning = Screen<WarningDialog>(scene, canvas, "Warning Dialog", kDim);
  warning.rewardCoins = economy.rewardDialogCoins;
  const std::string amount = std::to_string(economy.rewardDialogCoins);
  bl::GameObject& panel = Panel(scene, warning.gameObject(), "Warning Panel", {0.5f, 0.5f}, {840, 680});
  Label(scene, panel, "Warning Title", "NOT ENOUGH COINS", {0.5f, 0.84f}, {800, 120}, 72, true).color = kGold;
  bl::Text& hint = Label(scene, panel, "Warning Text", "Watch a short video\nto get " + amount + " coins.", {0.5f, 0.6f},
                         {720, 150}, 52);
  hint.wordWrap = true;
  bl::Button& reward = CaptionButton(scene, panel, "Reward Button", "+" + amount, {0.5f, 0.34f}, {520, 150}, kGreen);
  Picture(Pinned(scene, reward.gameObject(), "Reward Coin Icon", {0.16f, 0.5f}, {100, 100}), sprites::kCoin);
  bl::Button& close = CaptionButton(scene, panel, "Close Warning Button", "CLOSE", {0.5f, 0.11f}, {360, 130}, kGrey);
  warning.SetSceneData(&reward, &close);
  ui.allDialogs.emplace_back(&warning);

  // The flying coins start at the reward button and land on the coin bar; drawn above everything.
  auto& flightObject = Widget(scene, canvas, "Coin Flight");
  flightObject.GetComponent<bl::RectTransform>()->sizeDelta = {0, 0};
  auto& flight = flightObject.AddComponent<Coin_Element>();
  bl::GameObject& coins = Pinned(scene, flightObject, "Coin Flight Coins", {0.5f, 0.5f}, {110, 110});
  Picture(coins, sprites::kCoin).raycastTarget = false;
  flight.coins = &coins;
  flight.clip = bl::ClipLibrary::Get().Find("coin");
  flight.startPosition = &reward.transform();
  if (CoinBar_Item* coinBar = ui.GetItemOfType<CoinBar_Item>()) flight.distanationPosition = &coinBar->transform();
  ui.allItems.emplace_back(&flight);
}

void AddSaveLostDialog(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  auto& dialog = Screen<SaveLostDialog>(scene, canvas, "Save Lost Dialog", kDim);
  bl::GameObject& panel = Panel(scene, dialog.gameObject(), "Save Lost Panel", {0.5f, 0.5f}, {900, 1040});
  Label(scene, panel, "Save Lost Title", "SAVE DAMAGED", {0.5f, 0.88f}, {840, 120}, 72, true).color = kGold;
  bl::Text& message = Label(scene, panel, "Save Lost Text", SaveLostDialog::Message("save.db.corrupt"),
                            {0.5f, 0.52f}, {800, 560}, 44);
  message.wordWrap = true;
  bl::Button& ok = CaptionButton(scene, panel, "Save Lost OK Button", "OK", {0.5f, 0.12f}, {360, 140}, kGreen);
  dialog.SetSceneData(&ok, &message);
  ui.allDialogs.emplace_back(&dialog);
}

}  // namespace

// SettingsDialog.cpp: the settings dialog and the gear that opens it.
void AddSettings(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui);

void AddEndShotCamera(bl::Scene& scene, PlayerControl& player) {
  if (!player.virtualCamera) {  // unless the player brings its own
    // In front of the gunner (short of the walls) looking back at it, pitched so that it stands
    // between the end pages' title and their result panel: the end pages make it live.
    bl::GameObject& o = scene.CreateObject("End Shot Camera", &player.transform());
    o.transform().SetLocalPosition({0, 1.2f, 5.5f});
    o.transform().LookAt(player.transform().position() + bl::Vec3(0, 0.07f, 0));
    auto& camera = o.AddComponent<bl::VirtualCamera>();
    camera.priority = 0;
    player.virtualCamera = &camera;
  }
  for (bl::GameObject* root : scene.roots())
    if (root->GetComponent<bl::Light>()) root->AddComponent<ShotLight>().shot = player.virtualCamera.Get();
}

void AddTutorialSteps(bl::Scene& scene, TutorialManager& tutorial, const BattleFeedback& feedback) {
  // A canvas of its own under the tutorial's object, so the steps show and hide with the
  // tutorial; drawn under the menu scene's canvas, so the pause dialog and the end pages cover
  // it. The panel sits between the walls and the gunner, where the field is emptiest while the
  // tutorial runs: clear of the monsters' lane, the walls and the gunner in either orientation.
  // It takes no pointer.
  bl::GameObject& canvasObject = Widget(scene, tutorial.gameObject(), "Tutorial Canvas");
  auto& canvas = canvasObject.AddComponent<bl::Canvas>();
  canvas.sortOrder = -1;
  auto& turn = canvasObject.AddComponent<OrientationLayout>();  // turns with the window
  turn.canvas = &canvas;
  bl::GameObject& panel = Pinned(scene, canvasObject, "Tutorial Panel", {0.5f, 0.5f}, {900, 190}, {0, -450});
  // Never wider than the window, whatever the UI size (at 125% in portrait it would be).
  turn.landscape.push_back({panel.GetComponent<bl::RectTransform>(), {0.5f, 0.5f}, {0, -190}, 0.8f, 0, bl::Vec2(-1), bl::Vec2(-1), 0.94f});
  Rounded(panel, {0.05f, 0.07f, 0.12f, 0.72f}).raycastTarget = false;
  panel.AddComponent<DodgeTheGunner>().shift = {0, 760};  // up past the walls while he walks under it
  tutorial.stepPop = &panel.AddComponent<PopIn>();
  tutorial.stepPop->from = 0.85f;
  tutorial.stepPop->duration = 0.3f;
  bl::Text& text = Label(scene, panel, "Tutorial Text", "", {0.5f, 0.5f}, {850, 170}, 46, true);
  text.wordWrap = true;
  tutorial.mainTxt = &text;
  tutorial.minShowSeconds = feedback.tutorialStepSeconds;
  // One short thing to do per step; doing it brings the next.
  tutorial.tutorialSequences = {
      // Where the stick takes drags: the lower half upright, the thumb's side when the window is wide.
      {"Drag on the lower half of the screen to walk; your gunner shoots by itself.", TutorialAction::Walk, feedback.tutorialWalkSeconds,
       "Drag on the right side of the screen to walk; your gunner shoots by itself.",
       "Drag on the left side of the screen to walk; your gunner shoots by itself."},
      {"Let go to stand still: the damage you dealt goes off as a blast around you.", TutorialAction::Blast},
      {"Walk over a glowing power-up to pick it up.", TutorialAction::PickUp},
  };
}

void AddPagesAndDialogs(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui, const Economy& economy,
                        const BattleFeedback& feedback) {
  AddLoadingPage(scene, canvas, ui);
  AddEndPages(scene, canvas, ui, economy, feedback);
  AddPauseDialog(scene, canvas, ui);
  AddSettings(scene, canvas, ui);
  AddWarningDialog(scene, canvas, ui, economy);
  AddSaveLostDialog(scene, canvas, ui);
  ui.gameObject().AddComponent<Zel::UI::BackKeyListener>();
}

}  // namespace content
