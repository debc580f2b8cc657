#include "game/shop/ShopItem.h"

#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "game/shop/SkinManager.h"
#include "game/shop/Zel_ShopPanel.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/MenuCharacters.h"

void ShopItem::IsBuy(bool value) {
  isBuy = value;
  if (value) {
    if (lockImage) lockImage->SetActive(false);
    if (icon) icon->color = normalColor;
    if (background) background->SetSprite(openSprite);
  } else {
    if (icon) icon->color = disableColor;
    if (background) background->SetSprite(lockSprite);
  }
}

void ShopItem::ItemSetup(int itemIndex, const PlayerSkin& skin, int itemPrice) {
  itemID = itemIndex;
  if (icon) icon->SetSprite(skin.image);
  IsBuy(Zel_ShopPanel::instance && Zel_ShopPanel::instance->CanBuy(itemID));
  price = itemPrice;
}

bl::GameObject* ShopItem::GetModel() {
  const PlayerSkin* skin = DataManager::Find(itemID);
  UI_Manager* ui = UI_Manager::instance.Get();
  if (!skin || !ui || !ui->menuCharacters) return nullptr;
  bl::GameObject* model = ui->menuCharacters->Instantiate(skin->templateName);
  if (!model) return nullptr;
  if (SkinManager* skins = model->GetComponent<SkinManager>()) skins->SetSkin(itemID);
  return model;
}

void ShopItem::PreviewItem() {
  if (!isBuy) return;
  Zel_ShopPanel* panel = Zel_ShopPanel::instance.Get();
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get()) save->CurrentSkinIndex(itemID);
  if (!panel) return;
  panel->PreviewItem(*this);
  panel->SetPlayerSkin(itemID);
}

void ShopItem::SelectAniamtion() {
  ++selections_.get();
  if (animator) animator->SetTrigger(selectTag);
}
