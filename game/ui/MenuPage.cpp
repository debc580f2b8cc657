#include "game/ui/MenuPage.h"

#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "game/shop/ShopPage.h"
#include "game/shop/ShopPanel_Skins.h"
#include "game/shop/SkinManager.h"
#include "game/ui/MenuCharacters.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void MenuPage::SetValues() {
  bl::Time::SetTimeScale(1);  // the game may come back from a paused battle
  for (size_t i = 0; i < upgradeItems.size(); ++i)
    if (upgradeItems[i]) upgradeItems[i]->SetValues(static_cast<int>(i));
  if (startButton) {
    // Listeners from an earlier opening would otherwise pile up, and one press would start the
    // game several times.
    startButton->onClick.RemoveAllListeners();
    startButton->onClick.AddListener([] {
      if (UI_Manager::instance) UI_Manager::instance->StartGame();
    });
  }
  if (shopButton) {
    shopButton->onClick.RemoveAllListeners();
    shopButton->onClick.AddListener([] {
      UI_Manager* ui = UI_Manager::instance.Get();
      if (!ui) return;
      ui->CloseEverythings();
      ui->OpenPage(ui->GetPageOfType<ShopPage>());
    });
  }

  if (player3DObject) player3DObject->SetActive(true);
  const int skinIndex = ShownSkin();
  const PlayerSkin* skin = DataManager::Find(skinIndex);
  UI_Manager* ui = UI_Manager::instance.Get();
  if (skin && ui && ui->menuCharacters) {
    characterObject = ui->menuCharacters->Instantiate(skin->templateName);
    if (characterObject && characterLocation) {
      bl::Transform& t = characterObject->transform();
      // A cached object may still stand where an earlier use left it, so it is put under the
      // location and its local position and angles are zeroed at every opening.
      t.SetParent(&characterLocation->transform(), true);
      t.SetLocalPosition(bl::Vec3(0));
      t.SetLocalEulerAngles(bl::Vec3(0));
    }
    // Skins that share a model share one object, so a reused character may still wear another
    // skin.
    if (characterObject)
      if (SkinManager* skins = characterObject->GetComponent<SkinManager>()) skins->SetSkin(skinIndex);
  }
  RefreshBadge();
}

int MenuPage::ShownSkin() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  const int saved = save ? save->CurrentSkinIndex() : 0;
  if (DataManager::Find(saved)) return saved;
  // The save is left alone: a later, longer skin table may hold the skin again.
  bl::Log::Warning("MENU", "saved skin ", saved, " is not in the skin table (",
                   DataManager::instance ? DataManager::instance->allSkins.size() : 0, " skins); showing skin 0");
  return 0;
}

void MenuPage::RefreshBadge() {
  UI_Manager* ui = UI_Manager::instance.Get();
  // The badge is child 0, so a button without children has nothing to switch.
  if (!shopButton || shopButton->transform().childCount() == 0) return;
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  ShopPanel_Skins* skins = ui ? ui->GetShopPanelOfType<ShopPanel_Skins>() : nullptr;
  // Exactly enough counts: at a price of 100, 100 coins light the badge and 99 do not. A missing
  // save or skins panel turns it off.
  const bool canBuy = save && skins && save->Coins() >= skins->itemsPrice;
  shopButton->transform().GetChild(0)->gameObject().SetActive(canBuy);
}

void MenuPage::OnDisable() {
  UI_Manager* ui = UI_Manager::instance.Get();
  if (ui && ui->menuCharacters) ui->menuCharacters->Destroy(characterObject.Get());
}
