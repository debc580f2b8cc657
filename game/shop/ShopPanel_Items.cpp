/*
 * Wires the tab of a panel without items to ShopPage::OpenPanel; clearing old listeners first
 * keeps a repeated setup from opening it twice.
 */
#include "game/shop/ShopPanel_Items.h"

#include "game/shop/ShopPage.h"

void ShopPanel_Items::SetPanelValuesOnLoad() {
  if (panelButton) {
    panelButton->onClick.RemoveAllListeners();
    bl::Ref<ShopPanel_Items> self(this);
    panelButton->onClick.AddListener([self] {
      if (self && ShopPage::instance) ShopPage::instance->OpenPanel(self.Get());
    });
  }
  SetBuyButton(false);
}
