#include "app/ScreenShow.h"

#include <algorithm>
#include <array>

#include "app/Tap.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/BattleTrace.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/ShopPage.h"
#include "game/shop/UpgradeItem.h"
#include "game/ui/HUDPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "game/ui/WinPage.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenLayout.h"

namespace app {

namespace {
struct Named {
  Screen screen;
  const char* name;
};
// The one list of accepted names: lookup, messages and the help text read it, in this order. A new
// screen needs an entry and a larger array size.
constexpr std::array<Named, 8> kScreens{{{Screen::Menu, "menu"},
                                         {Screen::Shop, "shop"},
                                         {Screen::Battle, "battle"},
                                         {Screen::Win, "win"},
                                         {Screen::Lose, "lose"},
                                         {Screen::Pause, "pause"},
                                         {Screen::Settings, "settings"},
                                         {Screen::Warning, "warning"}}};

bool Up(const bl::Behaviour* b) { return b && b->gameObject().activeInHierarchy(); }

// The page on top of the stack when it is showing.
const Zel::UI::Zel_Page* TopPage() {
  const UI_Manager* ui = UI_Manager::instance.Get();
  const Zel::UI::Zel_Page* top = ui ? ui->TopPage() : nullptr;
  return Up(top) ? top : nullptr;
}

bool MenuUp() {
  const UI_Manager* ui = UI_Manager::instance.Get();
  // MenuPage::instance is part of the test because Frame and UnaffordableUpgrade use it unchecked
  // once this has returned true.
  return ui && MenuPage::instance && TopPage() == ui->mainMenu.Get();
}

// The name of the first upgrade button the saved coins do not pay for: tapping it opens the
// not-enough-coins warning. Null when every upgrade is affordable.
const char* UnaffordableUpgrade() {
  const SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  // A missing save or a negative balance counts as 0 coins. With 50 coins and prices of 50 and 80
  // the second button is returned, since a price equal to the coins can be paid.
  const int coins = save ? std::max(save->Coins(), 0) : 0;
  for (const bl::Ref<UpgradeItem>& item : MenuPage::instance->upgradeItems)
    if (item && item->btn && item->Price() > coins) return item->btn->gameObject().name().c_str();
  return nullptr;
}

bool BattleScreen(Screen s) {
  return s == Screen::Battle || s == Screen::Pause || s == Screen::Win || s == Screen::Lose;
}
}  // namespace

std::optional<Screen> ScreenNamed(std::string_view name) {
  // The match is exact, case included: "Menu" finds nothing.
  for (const Named& n : kScreens)
    if (name == n.name) return n.screen;
  return std::nullopt;
}

const char* ScreenName(Screen screen) {
  for (const Named& n : kScreens)
    if (n.screen == screen) return n.name;
  return "?";
}

std::string ScreenNames() {
  std::string names;
  for (const Named& n : kScreens) names += (names.empty() ? "" : ", ") + std::string(n.name);
  return names;
}

bool ScreenShow::TargetUp() const {
  switch (target_) {
    case Screen::Menu: return MenuUp();
    case Screen::Shop: return ShopPage::instance && TopPage() == ShopPage::instance.Get();
    case Screen::Settings: return Up(SettingDialog::instance.Get());
    case Screen::Warning: return Up(WarningDialog::instance.Get());
    // A battle is judged by time and not by a page: it has to have been running for
    // kShowBattleSeconds, which Frame adds up in inBattle_.
    case Screen::Battle: return inBattle_ >= kShowBattleSeconds;
    case Screen::Pause: return Up(PauseDialog::instance.Get());
    case Screen::Win: return WinPage::instance && TopPage() == WinPage::instance.Get();
    case Screen::Lose: return LosePage::instance && TopPage() == LosePage::instance.Get();
  }
  return false;
}

const char* ScreenShow::Waiting() const {
  switch (step_) {
    case Step::Menu: return "the main menu to come up";
    case Step::MenuTapped: return "the screen the menu's button opens";
    case Step::Battle: return "the battle to start (level load and the first monster's entrance)";
    case Step::BattleTapped: return "the pause dialog to open";
    case Step::Clearing: return "the last monster to fall before the win";
    case Step::Ended: return "the end page to come up";
    case Step::Reached:
    case Step::Failed: break;
  }
  return "nothing";
}

void ScreenShow::Fail(const std::string& why) {
  error_ = "--show " + std::string(ScreenName(target_)) + ": " + why;
  step_ = Step::Failed;
}

// A missing button ends the whole show, unlike the bot's tap, which warns and tries again later. A
// null root is allowed and fails in the same way.
bool ScreenShow::Tap(bl::GameObject* root, const char* name) {
  if (root && PressButton(*root, name, tapAt_)) {
    releasePending_ = true;
    return true;
  }
  Fail(std::string("no active '") + name + "' on " + (root ? root->name() : std::string("the screen")) + " to tap");
  return false;
}

bool ScreenShow::WalkToWall(float delta) {
  if (walked_) return true;
  const PlayerControl* player = PlayerControl::instance.Get();
  const bl::Input& input = bl::Input::Current();
  const bl::Vec2 window{static_cast<float>(input.WindowWidth()), static_cast<float>(input.WindowHeight())};
  if (!dragging_) {
    // Low on the thumb's side, where the stick takes drags in every shape; pushed up the screen,
    // towards the walls.
    dragFrom_ = {window.x * (bl::ScreenLayout::Current().mirrored ? 0.2f : 0.8f), window.y * 0.85f};
    PushPointer(dragFrom_, bl::PointerEvent::Type::Down);
    dragging_ = true;
    if (player) mark_ = player->transform().position();
    return false;
  }
  PushPointer(dragFrom_ - bl::Vec2{0, window.y * 0.12f}, bl::PointerEvent::Type::Move);
  walking_ += delta;
  sinceMark_ += delta;
  bool stopped = walking_ >= kShowWalkSeconds;
  if (player && sinceMark_ >= 0.5f) {
    const bl::Vec3 now = player->transform().position();
    stopped = stopped || (walking_ > 1.f && glm::length(now - mark_) < 0.15f);
    mark_ = now;
    sinceMark_ = 0;
  }
  if (!stopped) return false;
  PushPointer(dragFrom_ - bl::Vec2{0, window.y * 0.12f}, bl::PointerEvent::Type::Up);
  walked_ = true;
  return false;  // the end comes a frame after the finger is lifted
}

bool ScreenShow::ClearField(float delta) {
  GameManager* battle = GameManager::instance.Get();
  if (!battle) return true;
  clearing_ += delta;
  bool settled = clearing_ >= kShowClearSeconds;
  const BattleTrace::Source staged("show");
  for (const bl::Ref<Enemy_Base>& enemy : battle->allEnemies) {
    if (!enemy) continue;
    if (enemy->isAlive()) {
      enemy->Health(0);
      settled = false;
    }
    if (enemy->HasChilds() && !enemy->AlredyDuplicated()) settled = false;  // its children are still to come
  }
  return settled;
}

void ScreenShow::Frame(float delta) {
  if (step_ == Step::Reached || step_ == Step::Failed) return;
  elapsed_ += delta;
  if (releasePending_) {
    ReleasePointer(tapAt_);
    releasePending_ = false;
    return;
  }
  GameManager* battle = GameManager::instance.Get();
  if (battle && battle->GameStarted && !battle->IsOver()) inBattle_ += delta;

  if (step_ == Step::Menu && MenuUp()) {
    bl::GameObject* menu = &MenuPage::instance->gameObject();
    const char* button = nullptr;
    step_ = Step::MenuTapped;
    switch (target_) {
      case Screen::Menu: break;
      case Screen::Shop: button = "Shop Button"; break;
      case Screen::Settings: button = "Settings Button"; break;
      case Screen::Warning: button = UnaffordableUpgrade(); break;
      default: button = "Start Button", step_ = Step::Battle; break;
    }
    if (button) Tap(menu, button);
    else if (target_ == Screen::Warning) Fail("the save pays for every upgrade, so none asks for more coins");
  } else if (step_ == Step::Battle && BattleScreen(target_) && inBattle_ >= kShowBattleSeconds) {
    if (target_ == Screen::Pause) {
      HUDPage* hud = HUDPage::instance.Get();
      step_ = Step::BattleTapped;
      Tap(hud ? &hud->gameObject() : nullptr, "Pause Button");
    } else if ((target_ == Screen::Win || target_ == Screen::Lose) && (!nearWall_ || WalkToWall(delta))) {
      step_ = target_ == Screen::Win ? Step::Clearing : Step::Ended;
      // What the battle itself calls on its last wall.
      if (target_ == Screen::Lose) battle->EndGame(true);
    }
  } else if (step_ == Step::Clearing && ClearField(delta)) {
    // What the battle itself calls after its last death (if it has not already).
    if (battle) battle->EndGame(false);
    step_ = Step::Ended;
  }
  if (step_ == Step::Failed) return;
  if (!releasePending_ && step_ != Step::Menu && TargetUp()) step_ = Step::Reached;
  else if (battle && battle->IsOver() && target_ != Screen::Win && target_ != Screen::Lose && BattleScreen(target_))
    Fail("the battle ended before the screen was shown");
  else if (elapsed_ > kShowTimeoutSeconds)
    Fail("still waiting, after " + std::to_string(static_cast<int>(kShowTimeoutSeconds)) + " game seconds, for " +
         Waiting());
}

}  // namespace app
