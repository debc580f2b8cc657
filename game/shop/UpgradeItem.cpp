#include "game/shop/UpgradeItem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "platform/core/Log.h"

namespace {

// Element `i` of a saved array cut to an integer; missing or not a number reads 0.
int LevelAt(const bl::JsonValue& levels, int i) {
  const bl::JsonValue v = levels[i];
  if (!v.IsNumber()) return 0;
  const double d = std::trunc(v.AsFloat());
  if (!(d > 0)) return 0;
  return d >= INT_MAX ? INT_MAX : static_cast<int>(d);
}

void OpenWarning() {
  if (UI_Manager* ui = UI_Manager::instance.Get()) ui->OpenDialog(ui->GetDialogOfType<WarningDialog>());
}

}  // namespace

void UpgradeItem::SetValues(int upgradeIndex) {
  index = upgradeIndex;
  int level = 0;
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get()) level = LevelAt(save->upgradesLevels(), index);
  if (levelText) levelText->SetText("Level " + std::to_string(static_cast<long long>(level) + 1));
  if (priceText) priceText->SetText(std::to_string(Price()));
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
  if (!save) return;
  UI_Manager* ui = UI_Manager::instance.Get();
  // Checked before anything is paid: at the top there is nothing left to buy.
  const bl::JsonValue saved = save->upgradesLevels();
  if (LevelAt(saved, index) >= SaveOrLoadManager::kMaxUpgradeLevel) {
    bl::Log::Info("SHOP", "upgrade ", index, " is at its top level; nothing bought");
    return;
  }
  if (save->Coins() < Price()) {
    onUpgradeFailure.Invoke();
    OpenWarning();
    return;
  }
  onUpgradeSuccessFull.Invoke();
  save->Coins(save->Coins() - Price());
  if (ui)
    if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
  MenuPage::RefreshShopBadge();

  // Rebuilt whole: a saved array shorter than the buttons is padded with zeros up to this one.
  bl::JsonValue levels = bl::JsonValue::MakeArray();
  const int count = std::max(saved.Count(), index + 1);
  for (int i = 0; i < count; ++i) levels.Append(LevelAt(saved, i) + (i == index ? 1 : 0));
  save->upgradesLevels(levels);
  SetValues(index);
}
