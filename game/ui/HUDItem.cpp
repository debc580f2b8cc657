#include "game/ui/HUDItem.h"

#include "platform/core/Engine.h"

void HUDItem::ItemSetup(float timerSecond, bl::TextureId itemSprite, const std::string& name) {
  if (bl::Text* label = itemName.Get()) label->text = name;
  if (itemSprite != 0)
    if (bl::Image* image = icon.Get()) image->SetSprite(itemSprite);
  if (timerSecond > 0) seconds = timerSecond;
}

void HUDItem::SetTimer(Item_Base& item) {
  currentItem = &item;
  SetVisibility();
  if (item.iconImage != 0)
    if (bl::Image* image = icon.Get()) image->SetSprite(item.iconImage);
  // Called every frame: assigning only on a change keeps the label's buffer untouched.
  if (bl::Text* label = itemName.Get(); label && label->text != item.itemName) label->text = item.itemName;
  seconds = item.usageTime;
  if (firstTime) {
    firstTime = false;
    TOTAL_SECONDS = item.usageTime;
  }
  // An item that arrives already spent (or lasts no time) would give 0/0: show it full.
  if (bl::Image* fill = loadingImage.Get()) fill->SetFillAmount(TOTAL_SECONDS > 0 ? seconds / TOTAL_SECONDS : 1.f);
}

void HUDItem::SetVisibility() {
  if (Item_Base* item = currentItem.Get(); item && !item->showInHUD) gameObject().SetActive(false);
}

void HUDItem::Destroy() { bl::Destroy(gameObject()); }

void HUDItem::Update() {
  if (!currentItem) Destroy();
}
