#include "app/AutoPlayer.h"

#include <climits>

#include "app/Tap.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/PlayerFireRangeObject.h"
#include "game/weapons/DamageInRange.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/UpgradeItem.h"
#include "game/shop/UpgradeTable.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WinPage.h"
#include "game/weapons/Item_Base.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace app {

namespace {
// Looking for power-ups walks every object: a few times a second is enough.
constexpr int kItemScanFrames = 10;

bl::Vec2 Ground(const bl::Vec3& p) { return {p.x, p.z}; }
}  // namespace

AutoPlayer::AutoPlayer(int levels, BotKind kind, bool buys, uint32_t seed)
    : levels_(levels), kind_(kind), buys_(buys), seed_(seed), pilot_(MakePilot(kind, seed)) {}

bool AutoPlayer::Tap(bl::GameObject& root, const char* name) {
  if (PressButton(root, name, tapAt_)) {
    releasePending_ = true;
    return true;
  }
  bl::Log::Warning("APP", "autoplay: no active '", name, "' on ", root.name(), " to tap");
  return false;
}

void AutoPlayer::See() {
  const PlayerControl& player = *PlayerControl::instance;
  view_.gunner = Ground(player.transform().position());
  view_.hurt = player.Health() < lastHealth_;
  lastHealth_ = player.Health();
  view_.health = player.Health();
  if (const PlayerFireRangeObject* range = player.fireRangeObject.Get())
    if (const bl::SphereCollider* sphere = range->RangeCollider()) view_.fireRange = sphere->radius();
  if (const DamageInRange* blast = player.damageInRangeObject.Get()) {
    const bl::SphereCollider* sphere = blast->gameObject().GetComponent<bl::SphereCollider>();
    view_.blastRadius = (sphere ? sphere->radius() : 1.f) * blast->transform().lossyScale().x;
    view_.blastDamage = blast->damageAmount;
  }
  view_.monsters.clear();
  for (const bl::Ref<Enemy_Base>& e : battle_->allEnemies)
    if (e && e->isAlive()) view_.monsters.push_back({Ground(e->transform().position()), e->Health()});
  if (kind_ == BotKind::Careful && --itemScan_ <= 0) {
    itemScan_ = kItemScanFrames;
    view_.items.clear();
    for (const Item_Base* item : bl::FindObjectsOfType<Item_Base>())
      if (!item->used && item->gameObject().activeInHierarchy()) view_.items.push_back(Ground(item->transform().position()));
  }
}

void AutoPlayer::Steer(float delta) {
  See();
  battleSeconds_ += delta;
  bl::Input::Current().SetSteer(pilot_->Steer(view_, delta));
}

bool AutoPlayer::BuyUpgrade(bl::GameObject& menu) {
  const SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save || !MenuPage::instance) return false;
  const UpgradeItem* cheapest = nullptr;
  int price = INT_MAX;
  for (const bl::Ref<UpgradeItem>& item : MenuPage::instance->upgradeItems)
    if (item && item->btn && !item->AtTop() && item->Price() <= save->Coins() && item->Price() < price)
      price = item->Price(), cheapest = item.Get();
  return cheapest && Tap(menu, cheapest->btn->gameObject().name().c_str());
}

void AutoPlayer::ReportEnd(bool won) {
  reported_ = battle_;
  ++finished_;
  lostInARow_ = won ? 0 : lostInARow_ + 1;
  if ((won && toLevel_ > 0 && battleLevel_ >= toLevel_) || (giveUp_ > 0 && lostInARow_ >= giveUp_)) stopped_ = true;
  if (!report) return;
  int kills = 0;
  for (const bl::Ref<Enemy_Base>& e : battle_->allEnemies)
    if (!e || !e->isAlive()) ++kills;
  const PlayerControl* player = PlayerControl::instance.Get();
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  std::string upgrades;
  if (save) {
    const bl::JsonValue levels = save->upgradesLevels();
    for (int i = 0; i < levels.Count(); ++i) upgrades += " " + std::to_string(UpgradeTable::LevelAt(levels, i));
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", battleSeconds_);
  report("level " + std::to_string(battleLevel_) + ": " + (won ? "won" : "lost") + ", " +
         std::to_string(Zel::UI::Zel_Page::CoinCount()) + " coins; " + seconds + " s, " + std::to_string(kills) +
         " kills, " + std::to_string(player ? std::max(0, player->Health()) : 0) + "/" +
         std::to_string(player ? player->maxHealth : 0) + " health, " + std::to_string(save ? save->Coins() : 0) +
         " held, upgrades" + upgrades);
}

void AutoPlayer::Frame(float delta) {
  if (releasePending_) {
    ReleasePointer(tapAt_);
    releasePending_ = false;
    return;
  }
  if (Done()) return;
  GameManager* game = GameManager::instance.Get();
  if (game && game->GameStarted && battle_.Get() != game) {
    battle_ = bl::Ref<GameManager>(game);
    SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
    battleLevel_ = save ? save->CurrentLevel() + 1 : 0;
    battleSeconds_ = 0;
    // Its own numbers, never the game's: the battle stays the one the seed gives.
    pilot_ = MakePilot(kind_, seed_ * 7919u + static_cast<uint32_t>(finished_));
    lastHealth_ = PlayerControl::instance ? PlayerControl::instance->Health() : 0;
    if (PlayerControl::instance) view_.home = Ground(PlayerControl::instance->transform().position());
    itemScan_ = 0;
  }
  const bool fighting = game && game->GameStarted && !game->IsOver() && battle_ && PlayerControl::instance &&
                        PlayerControl::instance->IsAlive();
  if (fighting) {
    Steer(delta);
    return;
  }
  bl::Input::Current().SetSteer(bl::Vec2(0));

  UI_Manager* ui = UI_Manager::instance.Get();
  Zel::UI::Zel_Page* top = ui ? ui->TopPage() : nullptr;
  if (!top || !top->gameObject().activeInHierarchy()) top = nullptr;
  if (page_.Get() != top) {
    page_ = bl::Ref<Zel::UI::Zel_Page>(top);
    waited_ = 0;
  }
  if (!top) return;
  const bool won = top == WinPage::instance.Get();
  const bool lost = top == LosePage::instance.Get();
  if ((won || lost) && battle_ && reported_.Get() != battle_.Get()) {
    ReportEnd(won);
    if (Done()) return;
  }
  const bool menu = top == ui->mainMenu.Get() && MenuPage::instance;
  const char* button = won ? "Next Level Button" : lost ? "Retry Button" : menu ? "Start Button" : nullptr;
  if (!button) return;
  // The first tap after a short look; again only if the page is still up long after.
  waited_ += delta;
  if (waited_ < kAutoTapDelay) return;
  if (menu && buys_ && BuyUpgrade(top->gameObject())) {
    waited_ = kAutoTapDelay - kAutoBuyDelay;
    return;
  }
  Tap(top->gameObject(), button);
  waited_ = kAutoTapDelay - kAutoRetapDelay;
}

}  // namespace app
