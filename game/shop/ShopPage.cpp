/*
 * Runs the shop page: Awake sets up the panels, SetValues opens the skins panel and shows the 3D
 * stage, and OpenPanel marks the open panel by disabling its tab.
 */
#include "game/shop/ShopPage.h"

#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/ShopPanel_Skins.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void ShopPage::Awake() {
  for (const bl::Ref<Zel_ShopPanel>& panel : shopPanels)
    if (panel) panel->SetPanelValuesOnLoad();
}

void ShopPage::SetValues() {
  bl::Time::SetTimeScale(1);
  OpenPanel(GetShopPanelOfType<ShopPanel_Skins>());
  if (shop3DObject) shop3DObject->SetActive(true);
}

void ShopPage::SetValuesOnSceneLoad() {
  // A page already registered is kept; a later one does not replace it.
  if (!instance) instance = this;
  if (shop3DObject) shop3DObject->SetActive(false);
}

void ShopPage::OpenPanel(Zel_ShopPanel* shopItem) {
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
    bl::Log::Info("SHOP", "owned skins ", save->UnlockedSkins().Print());
  for (const bl::Ref<Zel_ShopPanel>& panel : shopPanels) {
    if (!panel) continue;
    // A null shopItem matches no panel, as empty references are skipped above: nothing is rebuilt
    // and the tabs stay clickable.
    if (panel.Get() == shopItem) {
      panel->CreateItems();
      if (panel->panelButton) panel->panelButton->interactable = false;
      panel->FirstPreview();
    } else if (panel->panelButton) {
      panel->panelButton->interactable = true;
    }
  }
}
