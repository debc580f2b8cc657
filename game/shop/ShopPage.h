#pragma once
// The shop page: a 3D stage with the previewed character and the shop's panels, each opened by
// its tab. Left through the back button, which hides the stage and returns to the main menu.
#include <vector>

#include "game/shop/Zel_ShopPanel.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ShopPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(ShopPage)

 public:
  static inline bl::Ref<ShopPage> instance;
  // The shop's 3D stage; its child "Shop Model Position" is where the previewed character stands.
  bl::Ref<bl::GameObject> shop3DObject;

 private:
  std::vector<bl::Ref<Zel_ShopPanel>> shopPanels;  // scene data

 public:
  void SetShopPanels(std::vector<bl::Ref<Zel_ShopPanel>> panels) { shopPanels = std::move(panels); }

  // Sets up every panel once.
  void Awake() override;
  void SetValues() override;
  void SetValuesOnSceneLoad() override;
  // Opens `shopItem`: rebuilds its items, disables its tab and previews the current skin; every
  // other panel's tab is enabled.
  void OpenPanel(Zel_ShopPanel* shopItem);
  // The first panel whose type is T or derives from it; nullptr when none is.
  template <class T>
  T* GetShopPanelOfType() const {
    for (const bl::Ref<Zel_ShopPanel>& panel : shopPanels)
      if (auto* match = dynamic_cast<T*>(panel.Get())) return match;
    return nullptr;
  }

  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(shop3DObject);
    v(shopPanels);
  }
};
