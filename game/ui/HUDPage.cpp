#include "game/ui/HUDPage.h"

#include <algorithm>
#include <climits>

#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/framework/EndPageSteps.h"
#include "game/ui/HUDItem.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr const char* kTag = "HUD";

// Slot of `type` in the tile table, or kItemTypeCount for a value outside the enum.
size_t Slot(Item_Base::ItemTypes type) {
  // A negative value becomes a huge size_t, so the one comparison catches both ends.
  const auto i = static_cast<size_t>(type);
  return i < HUDPage::kItemTypeCount ? i : HUDPage::kItemTypeCount;
}

}  // namespace

void HUDPage::SetActiveItemTemplate(HUDItem* tile) { activeItemTemplate = tile; }

HUDItem* HUDPage::TileOf(Item_Base::ItemTypes type) const {
  const size_t slot = Slot(type);
  return slot < kItemTypeCount ? hudItems.get()[slot].Get() : nullptr;
}

void HUDPage::SetValues() {
  coinCount = 0;  // each end page shows the coins of its own level
  coinsAtOpen = 0;
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get()) coinsAtOpen = std::max(0, save->Coins());
  // -1 stands for nothing shown yet, so the next UpdateReadOuts writes both labels.
  shownMonstersLeft = -1;
  shownCoins = -1;
  bl::Time::SetTimeScale(1);
  BindPauseButton();
  TakeTotalHealth();
  // The first Update takes the total once more and carries over the damage dealt by then.
  retakeTotal = true;
  ShowLevelNumber();
  if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(false);
  if (bl::FloatingJoystick* stick = joystick.Get()) stick->gameObject().SetActive(false);
}

void HUDPage::SetValuesOnSceneLoad() {
  if (!instance) instance = this;
  hudItems.get().fill(nullptr);
}

void HUDPage::Countinue() {
  bl::Time::SetTimeScale(1);
  BindPauseButton();
  ShowLevelNumber();
  DisplayHealth(0);
  // The coin bar stands in for a read-out of the HUD's own; beside one it would be a second coin
  // box, left over into the end pages.
  if (coinsText) return;
  if (UI_Manager* ui = UI_Manager::instance.Get())
    if (CoinBar_Item* coinBar = ui->GetItemOfType<CoinBar_Item>()) {
      coinBar->gameObject().SetActive(true);
      coinBar->SetValues();
    }
}

void HUDPage::PauseFunction() {
  UI_Manager* ui = UI_Manager::instance.Get();
  if (!ui) return;
  if (PauseDialog* dialog = ui->GetDialogOfType<PauseDialog>())
    ui->OpenDialog(dialog);
  else
    bl::Log::Warning(kTag, "no pause dialog is listed in the UI manager; the pause button does nothing");
}

void HUDPage::ShowPowerBoost() {
  // The running routine is stopped first; otherwise its last step could hide the sign in the
  // middle of the new showing.
  StopRoutine(powerBoostCor);
  if (IsActiveAndEnabled()) powerBoostCor = StartRoutine(PowerBoost());
}

void HUDPage::DisplayHealth(float damage) {
  HUDPage* hud = instance.Get();
  if (!hud) return;
  // With TOTAL_HEALTH 200 and 150 left, a damage of 50 sets the bar to 100 / 200 = 0.5. A total of
  // 0 shows a full bar instead of dividing by zero.
  hud->totalHealth -= damage;
  if (bl::Slider* bar = hud->healthBar.Get())
    bar->SetValue(hud->TOTAL_HEALTH > 0 ? hud->totalHealth / hud->TOTAL_HEALTH : 1.f);
}

HUDItem* HUDPage::EnableItem(float timerSecond, const std::string& itemName, bl::TextureId itemSprite) {
  HUDPage* hud = instance.Get();
  if (!hud) return nullptr;
  HUDItem* tileTemplate = hud->activeItemTemplate.Get();
  bl::Transform* parent = hud->activeItemParent.Get();
  if (!tileTemplate || !parent) {
    bl::Log::Warning(kTag, "no power-up tile ", tileTemplate ? "container" : "template", "; '", itemName,
                     "' gets no tile");
    return nullptr;
  }
  bl::GameObject* copy = bl::Instantiate(tileTemplate->gameObject(), parent);
  HUDItem* tile = copy ? copy->GetComponent<HUDItem>() : nullptr;
  if (tile) tile->ItemSetup(timerSecond, itemSprite, itemName);
  return tile;
}

void HUDPage::ChangeGun(bl::TextureId gunSprite) {
  if (HUDPage* hud = instance.Get())
    if (bl::Image* image = hud->currentGunImage.Get()) image->SetSprite(gunSprite);
}

void HUDPage::ResetAll() {
  if (HUDPage* hud = instance.Get()) hud->ClearTiles();
}

void HUDPage::ClearTiles() {
  if (bl::Transform* parent = activeItemParent.Get()) {
    const auto& tiles = parent->children();
    // The walk runs from the back because tiles may refer to the parent's live list: an entry
    // leaving it would not shift those still to come.
    for (size_t i = tiles.size(); i-- > 0;) {
      // Off at once: the destruction lands at the end of the frame, and a page opened again
      // before then must not show last battle's tiles.
      tiles[i]->gameObject().SetActive(false);
      bl::Destroy(tiles[i]->gameObject());
    }
  }
  if (bl::Image* image = currentGunImage.Get()) image->SetSprite(defaultGunSprite);
  if (bl::Slider* bar = healthBar.Get()) bar->SetValue(1);
}

void HUDPage::Update() {
  // At time scale 0 the frame has no duration and the quotient no meaning: keep the last rate.
  const float delta = bl::Time::DeltaTime();
  if (delta > 0) {
    // Cut down to a whole number: a frame of 0.016 s gives 62.5, shown as 62.
    const int fps = static_cast<int>(1.f / delta);
    if (fps != shownFps) {
      shownFps = fps;
      if (bl::Text* text = fpsText.Get()) text->text = std::to_string(fps);
    }
  }
  if (retakeTotal) {
    retakeTotal = false;
    // Read before TakeTotalHealth, which overwrites totalHealth and TOTAL_HEALTH; the damage is
    // then taken off the new sum.
    const float taken = GetTotalDamageValue();
    TakeTotalHealth();
    DisplayHealth(taken);
  }
  UpdateTiles();
  LayOutTiles();
  UpdateReadOuts();
}

int HUDPage::MonstersLeft() const { return std::max(0, plannedMonsters - endpage::DeadMonsters()); }

int HUDPage::CoinsShown() const {
  // Summed in long long so that a large balance cannot overflow int before the cap at INT_MAX.
  const long long sum = static_cast<long long>(coinsAtOpen) + coinCount;
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

void HUDPage::UpdateReadOuts() {
  if (bl::Text* text = monstersLeftText.Get()) {
    const int left = MonstersLeft();
    if (left != shownMonstersLeft) {
      shownMonstersLeft = left;
      text->SetText(std::to_string(left));
    }
  }
  if (bl::Text* text = coinsText.Get()) {
    const int coins = CoinsShown();
    if (coins != shownCoins) {
      shownCoins = coins;
      text->SetText(std::to_string(coins));
    }
  }
}

void HUDPage::OnDisable() {
  StopRoutine(powerBoostCor);
  ClearTiles();
}

// Adds an enemy's own health and that of its childs, level by level: 100 with two childs of 30
// gives 160. The depth limit ends the recursion even if an enemy is listed among its own
// descendants.
float HUDPage::GetHealth(const Enemy_Base& enemy, int depth) {
  float sum = static_cast<float>(enemy.maxHealth);
  if (depth < kMaxSplitDepth)
    for (const bl::Ref<Enemy_Base>& child : enemy.childs)
      if (child) sum += GetHealth(*child, depth + 1);
  return sum;
}

void HUDPage::TakeTotalHealth() {
  totalHealth = 0;
  plannedMonsters = 0;
  const Enemy_Base* first = nullptr;
  if (GameManager* game = GameManager::instance.Get())
    for (const bl::Ref<Enemy_Base>& entry : game->enemyTemplates)
      if (const Enemy_Base* enemy = entry.Get()) {
        if (!first) first = enemy;
        totalHealth += GetHealth(*enemy);
        plannedMonsters += game->GetThisEnemyCount(*enemy);
      }
  // This is the bar's full mark; DisplayHealth lowers only totalHealth against it.
  TOTAL_HEALTH = totalHealth;
  // A level without monsters has no first picture to show; a monster without a picture of its own
  // keeps the scene's stand-in rather than a blank square.
  if (bl::Image* icon = enemyIconImg.Get()) {
    if (first && first->monsterImage != 0) icon->SetSprite(first->monsterImage);
    icon->gameObject().SetActive(first != nullptr);
  }
  DisplayHealth(0);
}

void HUDPage::BindPauseButton() {
  bl::Button* button = pauseButton.Get();
  if (!button) return;
  // SetValues and Countinue both bind, so without this one press would run PauseFunction twice.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([page = bl::Ref<HUDPage>(this)] {
    if (HUDPage* hud = page.Get()) hud->PauseFunction();
  });
}

void HUDPage::ShowLevelNumber() {
  bl::Text* text = levelText.Get();
  if (!text) return;
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  const int level = save ? save->CurrentLevel() : 0;
  text->text = "LEVEL " + std::to_string(static_cast<long long>(level) + 1);
}

// Works in two passes: the first finds or makes a tile for the items in use and marks their types
// present, the second lets go of tiles whose type was not marked. Two items of one type share a
// tile, which shows the later one in the list.
void HUDPage::UpdateTiles() {
  std::array<bool, kItemTypeCount> present{};
  std::array<bl::Ref<HUDItem>, kItemTypeCount>& tiles = hudItems.get();
  if (PlayerControl* player = PlayerControl::instance.Get()) {
    // The count is read at every step: a tile's set-up may change the list.
    for (size_t i = 0; i < player->activatedItems.size(); ++i) {
      Item_Base* item = player->activatedItems[i].Get();
      if (!item) continue;
      const size_t slot = Slot(item->type);
      if (slot == kItemTypeCount) continue;
      present[slot] = true;
      // A tile destroyed under the map (by ResetAll, or by anything else) counts as missing.
      if (HUDItem* tile = tiles[slot].Get()) {
        tile->SetTimer(*item);
        continue;
      }
      HUDItem* tile = EnableItem(item->usageTime, item->itemName, item->iconImage);
      // The slot stays empty, so the next frame tries again.
      if (!tile) continue;
      tile->SetTimer(*item);
      tile->SetVisibility();
      tiles[slot] = tile;
    }
  }
  for (size_t slot = 0; slot < kItemTypeCount; ++slot) {
    // A shown tile is only dropped from the table here; HUDItem::Update destroys it once its item
    // is gone.
    if (present[slot] || !tiles[slot]) continue;
    // A hidden tile never runs its own check, so it would stay until the page closes.
    if (HUDItem* tile = tiles[slot].Get(); !tile->gameObject().activeSelf()) tile->Destroy();
    tiles[slot] = nullptr;
  }
}

void HUDPage::LayOutTiles() {
  bl::Transform* parent = activeItemParent.Get();
  if (!parent) return;
  // Shown tiles in a row centred in their container, in sibling order.
  float width = 0;
  int shown = 0;
  for (const bl::Transform* child : parent->children())
    if (child->gameObject().activeSelf())
      if (const auto* rect = child->gameObject().GetComponent<bl::RectTransform>()) {
        width += rect->sizeDelta.x;
        ++shown;
      }
  if (shown == 0) return;
  // Three tiles 100 wide with a spacing of 10 take 320, so x starts at -160 and the centres fall
  // at -110, 0 and 110.
  width += tileSpacing * static_cast<float>(shown - 1);
  float x = -width * 0.5f;
  for (bl::Transform* child : parent->children())
    if (child->gameObject().activeSelf())
      if (auto* rect = child->gameObject().GetComponent<bl::RectTransform>()) {
        rect->anchoredPosition = {x + rect->sizeDelta.x * 0.5f, 0};
        x += rect->sizeDelta.x + tileSpacing;
      }
}

// The gap of 0.1 s makes a repeated boost blink before its 2 s showing. Each step fetches the sign
// again, since it may be gone after a wait. A run cut short by OnDisable can leave the sign on,
// and SetValues hides it at the next opening.
bl::Routine HUDPage::PowerBoost() {
  if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(false);
  co_await bl::WaitSeconds(0.1f);
  if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(true);
  co_await bl::WaitSeconds(2);
  if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(false);
}
