#pragma once
// A panel of the shop page, opened by its own tab button: a container of item buttons, a price
// and the random-buy button, and the character shown on the shop stage.
//
// A random buy is settled the moment the button is pressed: the coins are paid and the skin is
// saved as owned and as the current one and put on the level's gunner at once, so leaving the
// shop during the roll that follows loses nothing. The roll steps a highlight over the locked
// skins, slowing down, with a tick at each step, and after 0.8 seconds lands on the prize with
// a flash and a chime: its button opens and the stage shows it only then. The buy button stays
// disabled until then (or until the panel closes), so a second press cannot pay twice.
#include <string_view>
#include <vector>

#include "game/shop/ShopItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class Zel_ShopPanel : public bl::Behaviour {
 public:
  // The panel that became active last.
  static inline bl::Ref<Zel_ShopPanel> instance;
  static constexpr std::string_view kRollTickClip = "click";  // each step of the roll
  static constexpr std::string_view kRollLandClip = "pickup";  // the roll lands on the prize

  bl::Ref<bl::Button> panelButton;  // scene data: the tab that opens this panel

 private:
  bl::Ref<bl::GameObject> itemPanel;  // scene data: its first child holds the item buttons
  bl::Ref<bl::Button> buyButton;      // scene data

 protected:
  bl::Ref<bl::Text> priceText;         // scene data
  bl::Ref<ShopItem> shopItemTemplate;  // scene data: a template

 public:
  int itemsPrice = 0;  // the price of one random buy
  // The item buttons in skin-index order; a new empty list each time the panel becomes active.
  std::vector<bl::Ref<ShopItem>> currentShopItems;

 private:
  bl::Ref<bl::Transform> previewTransform;
  bl::Ref<bl::GameObject> previewObj;

 public:
  virtual void SetPanelValuesOnLoad() = 0;
  virtual void CreateItems() = 0;

  // Scene data.
  void SetParts(bl::Button* tab, bl::GameObject* items, bl::Button* buy, bl::Text* price, ShopItem* itemTemplate) {
    panelButton = tab;
    itemPanel = items;
    buyButton = buy;
    priceText = price;
    shopItemTemplate = itemTemplate;
  }

  // Shows the item's character on the shop stage. Skipped, with a log line, when the stage or its
  // "Shop Model Position" is missing or the character cannot be made.
  void PreviewItem(ShopItem& item);
  // PreviewItem with the item of the saved current skin; nothing when there is no such item.
  void FirstPreview();
  // Whether skin `itemIndex` is owned (in the saved UnlockedSkins).
  bool CanBuy(int itemIndex);
  // Marks the card of the saved current skin as worn, and only it.
  void RefreshWornMarks();
  // Dresses every active gunner of the loaded scenes in skin `skinID`.
  void SetPlayerSkin(int skinID);
  Zel_ShopPanel* GetShopPanelOfType() { return this; }
  int GetItemPrice() const { return itemsPrice; }

  bl::Button* BuyButton() const { return buyButton.Get(); }
  bl::GameObject* PreviewObject() const { return previewObj.Get(); }
  // A random buy's flashing is under way.
  bool IsBuying() const { return buying_; }

  void OnEnable() override;
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(panelButton);
    v(itemPanel);
    v(buyButton);
    v(priceText);
    v(shopItemTemplate);
    v(currentShopItems);
    v(previewTransform);
    v(previewObj);
  }

 protected:
  Zel_ShopPanel() = default;
  Zel_ShopPanel(const Zel_ShopPanel&) = default;

  // Takes every child of `panel` out of the layout at once and destroys it (at the end of the
  // frame).
  void EmptyList(bl::Transform& panel);
  // The container of the item buttons; nullptr when the scene data gives none.
  bl::Transform* GetItemPanel() const;
  // Binds the buy button: each press starts a random buy over currentShopItems of that moment.
  // `isActive` shows or hides the button.
  void SetBuyButton(bool isActive);

 private:
  bl::Routine RandomBuy(std::vector<bl::Ref<ShopItem>> shopItems);
  static std::vector<bl::Ref<ShopItem>> UpdateShopItems(const std::vector<bl::Ref<ShopItem>>& shopItems);
  static bool HasCoin(int price);
  // Pays for `chosen` and saves it as owned and worn; the gunner puts it on.
  void Purchase(ShopItem& chosen);
  void EndBuy();

  bl::NotCopied<bool> buying_;
};
