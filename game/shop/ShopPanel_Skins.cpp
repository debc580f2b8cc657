#include "game/shop/ShopPanel_Skins.h"

#include <string>

#include "game/shop/DataManager.h"
#include "game/shop/ShopPage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void ShopPanel_Skins::SetPanelValuesOnLoad() {
  if (panelButton) {
    panelButton->onClick.RemoveAllListeners();
    bl::Ref<ShopPanel_Skins> self(this);
    panelButton->onClick.AddListener([self] {
      if (self && ShopPage::instance) ShopPage::instance->OpenPanel(self.Get());
    });
  }
  SetBuyButton(true);
}

void ShopPanel_Skins::CreateItems() {
  bl::Transform* container = GetItemPanel();
  if (container) EmptyList(*container);
  currentShopItems.clear();
  if (!container || !shopItemTemplate || !DataManager::instance) {
    const char* missing = !container ? "its item container" : !shopItemTemplate ? "its item template" : "a skin table";
    bl::Log::Warning("SHOP", "the skins panel lacks ", missing, "; no items");
    return;
  }
  const std::vector<PlayerSkin>& skins = DataManager::instance->allSkins;
  for (size_t i = 0; i < skins.size(); ++i) {
    bl::GameObject* copy = bl::Instantiate(shopItemTemplate->gameObject(), container);
    ShopItem* item = copy ? copy->GetComponent<ShopItem>() : nullptr;
    if (!item) continue;
    copy->SetName("Shop Item " + std::to_string(i));
    currentShopItems.emplace_back(item);
    item->ItemSetup(static_cast<int>(i), skins[i], itemsPrice);
    if (item->IsBuy()) copy->transform().SetAsFirstSibling();
  }
  if (priceText) priceText->SetText(std::to_string(itemsPrice));
  RefreshWornMarks();
}
