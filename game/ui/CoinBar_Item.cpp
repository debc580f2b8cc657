#include "game/ui/CoinBar_Item.h"

#include <string>

#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/MenuPage.h"

void CoinBar_Item::SetValues() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save) return;
  if (save->Coins() < 0) save->Coins(0);  // refreshes this bar again, with the corrected total
  if (coinsAmount) coinsAmount->SetText(std::to_string(save->Coins()));
  MenuPage::RefreshShopBadge();  // the badge follows the total the bar shows
}
