#pragma once
// The skins panel: one button per skin of the skin table, owned skins first.
#include "game/shop/Zel_ShopPanel.h"

class ShopPanel_Skins final : public Zel_ShopPanel {
  BL_COMPONENT(ShopPanel_Skins)

 public:
  void SetPanelValuesOnLoad() override;
  // Rebuilds the buttons: owned skins first on screen (the highest index first), then the locked
  // ones in index order; currentShopItems keeps index order.
  void CreateItems() override;
};
