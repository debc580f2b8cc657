#include "game/shop/ShopItem.h"

#include <algorithm>

#include "game/flow/ComfortSettings.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "game/shop/SkinManager.h"
#include "game/shop/Zel_ShopPanel.h"
#include "game/ui/MenuCharacters.h"
#include "platform/core/Time.h"
#include "game/ui/UI_Manager.h"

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
  // With no registered panel the item counts as locked.
  IsBuy(Zel_ShopPanel::instance && Zel_ShopPanel::instance->CanBuy(itemID));
  price = itemPrice;
}

bl::GameObject* ShopItem::GetModel() {
  const PlayerSkin* skin = DataManager::Find(itemID);
  UI_Manager* ui = UI_Manager::instance.Get();
  if (!skin || !ui || !ui->menuCharacters) return nullptr;
  bl::GameObject* model = ui->menuCharacters->Instantiate(skin->templateName);
  if (!model) return nullptr;
  // Dressing the model before its first frame keeps SkinManager::Start from putting the saved skin
  // on it.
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
  panel->RefreshWornMarks();
}

void ShopItem::SelectAniamtion() {
  ++selections_.get();
  if (animator) animator->SetTrigger(selectTag);
}

void ShopItem::Awake() {
  if (revealFlash) flashAlpha_ = revealFlash->color.a > 0 ? revealFlash->color.a : flashAlpha_;
  if (revealFlash) revealFlash->gameObject().SetActive(false);
  if (rollHighlight) rollHighlight->SetActive(false);
}

void ShopItem::Highlight(bool on) {
  if (rollHighlight) rollHighlight->SetActive(on);
}

void ShopItem::Reveal() {
  revealLeft_ = kRevealSeconds;
  ShowFlash(flashAlpha_);
}

void ShopItem::ShowFlash(float alpha) {
  bl::Image* flash = revealFlash.Get();
  if (!flash) return;
  if (ComfortSettings::Get().reduceFlashes) alpha = 0;
  flash->color.a = alpha;
  flash->gameObject().SetActive(alpha > 0);
}

void ShopItem::Update() {
  if (revealLeft_ > 0) {
    revealLeft_ = std::max(0.f, revealLeft_ - bl::Time::UnscaledDeltaTime());
    ShowFlash(flashAlpha_ * revealLeft_ / kRevealSeconds);
  }
}

void ShopItem::ShowWorn(bool worn) {
  if (wornMark) wornMark->SetActive(worn && isBuy);
}
