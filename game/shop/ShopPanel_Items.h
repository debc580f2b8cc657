#pragma once
// A panel with no items of its own: its buy button is hidden and opening it lists nothing.
#include "game/shop/Zel_ShopPanel.h"

class ShopPanel_Items final : public Zel_ShopPanel {
  BL_COMPONENT(ShopPanel_Items)

 public:
  void SetPanelValuesOnLoad() override;
  void CreateItems() override {}
};
