#pragma once
// One power-up tile of the battle HUD: the item's icon and name and a fill that drains with the
// time the item has left. The HUD hands it the live item every frame; the tile removes itself once
// that item is gone. A tile that took over a newer item of its type keeps measuring against the
// duration of the first one it followed.
#include <string>

#include "game/weapons/Item_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class HUDItem final : public bl::Behaviour {
  BL_COMPONENT(HUDItem)

 private:
  bl::Ref<bl::Image> icon;
  bl::Ref<bl::Text> itemName;
  bl::Ref<Item_Base> currentItem;
  bl::Ref<bl::Image> loadingImage;  // its fill amount is the share of time left
  float seconds = 0;
  float TOTAL_SECONDS = 0;
  bool firstTime = true;

 public:
  // Scene data.
  void SetIcon(bl::Image* image) { icon = image; }
  void SetItemName(bl::Text* text) { itemName = text; }
  void SetLoadingImage(bl::Image* image) { loadingImage = image; }
  bl::Image* Icon() const { return icon.Get(); }
  bl::Text* ItemName() const { return itemName.Get(); }
  bl::Image* LoadingImage() const { return loadingImage.Get(); }
  Item_Base* CurrentItem() const { return currentItem.Get(); }
  float Seconds() const { return seconds; }
  float TotalSeconds() const { return TOTAL_SECONDS; }

  // First filling of a new tile; a sprite of 0 keeps the template's icon.
  void ItemSetup(float timerSecond, bl::TextureId itemSprite, const std::string& name);
  // Follows `item` and shows its state. An item without an icon keeps the one shown.
  void SetTimer(Item_Base& item);
  // Hides the tile for good when its item is not meant to be shown.
  void SetVisibility();
  void Destroy();

  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(icon);
    v(itemName);
    v(currentItem);
    v(loadingImage);
  }
};
