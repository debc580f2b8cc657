#include "game/shop/UpgradeItem.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/flow/BattleTrace.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/UpgradeTable.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kTopNote = "MAX LEVEL";

void OpenWarning() {
  if (UI_Manager* ui = UI_Manager::instance.Get()) ui->OpenDialog(ui->GetDialogOfType<WarningDialog>());
}

const UpgradeRule* RuleAt(int index) {
  return bl::Engine::Exists() ? UpgradeTable::Get().Rule(index) : nullptr;
}

}  // namespace

int UpgradeItem::Level() const {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  return save ? UpgradeTable::LevelAt(save->upgradesLevels(), index) : 0;
}

bool UpgradeItem::AtTop() const {
  const UpgradeRule* rule = RuleAt(index);
  return rule && rule->AtTop(Level());
}

int UpgradeItem::Price() const {
  if (const UpgradeRule* rule = RuleAt(index)) return rule->Price(Level());
  return price < 0 ? 0 : price;
}

void UpgradeItem::SetValues(int upgradeIndex) {
  index = upgradeIndex;
  const int level = Level();
  const UpgradeRule* rule = RuleAt(index);
  const bool top = rule && rule->AtTop(level);
  if (levelText) levelText->SetText("Level " + std::to_string(static_cast<long long>(level) + 1));
  if (priceText) priceText->SetText(top ? "MAX" : std::to_string(Price()));
  if (gainText) gainText->SetText(top ? kTopNote : rule ? rule->NextGain() : "");
  if (btn) {
    btn->onClick.RemoveAllListeners();
    bl::Ref<UpgradeItem> self(this);
    btn->onClick.AddListener([self] {
      if (self) self->OnButtonClick();
    });
  }
}

void UpgradeItem::OnButtonClick() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save || AtTop()) return;  // nothing left to buy: no payment, no warning
  UI_Manager* ui = UI_Manager::instance.Get();
  // Checked before anything is paid: at the top there is nothing left to buy (a rule's top, or
  // the highest level a save can hold for a button without a rule).
  const bl::JsonValue saved = save->upgradesLevels();
  if (UpgradeTable::LevelAt(saved, index) >= SaveOrLoadManager::kMaxUpgradeLevel) {
    bl::Log::Info("SHOP", "upgrade ", index, " is at its top level; nothing bought");
    return;
  }
  const int cost = Price();
  if (save->Coins() < cost) {
    onUpgradeFailure.Invoke();
    OpenWarning();
    return;
  }
  onUpgradeSuccessFull.Invoke();
  save->Coins(save->Coins() - cost);
  if (ui)
    if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
  MenuPage::RefreshShopBadge();

  // Rebuilt whole: a saved array shorter than the buttons is padded with zeros up to this one.
  bl::JsonValue levels = bl::JsonValue::MakeArray();
  const int count = std::max(saved.Count(), index + 1);
  for (int i = 0; i < count; ++i) levels.Append(UpgradeTable::LevelAt(saved, i) + (i == index ? 1 : 0));
  save->upgradesLevels(levels);
  if (BattleTrace* t = BattleTrace::active) {
    const UpgradeRule* rule = RuleAt(index);
    t->Begin("purchase").Str("what", rule ? rule->caption : "upgrade " + std::to_string(index)).Int("price", cost)
        .Int("level", UpgradeTable::LevelAt(levels, index)).Int("coins", save->Coins()).End();
  }
  SetValues(index);
}
