#pragma once
// The main menu page the game opens on and returns to after every level: the character in its
// current skin on the menu stage, the upgrade buttons, the start button and the shop button with
// its can-buy badge (the shop button's first child). The level progress slider and the coin bar
// are items of the page.
#include <vector>

#include "game/shop/UpgradeItem.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class MenuPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(MenuPage)

 public:
  static inline bl::Ref<MenuPage> instance;

  bl::Ref<bl::GameObject> characterLocation;  // scene data: where the character stands

 private:
  bl::Ref<bl::GameObject> characterObject;
  bl::Ref<bl::GameObject> player3DObject;  // scene data: the menu's stage
  bl::Ref<bl::Button> startButton;         // scene data
  bl::Ref<bl::Button> shopButton;          // scene data; child 0 is the badge

 public:
  std::vector<bl::Ref<UpgradeItem>> upgradeItems;  // scene data, in upgrade-index order

  // Scene data.
  void SetStartButton(bl::Button* button) { startButton = button; }
  void SetShopButton(bl::Button* button) { shopButton = button; }
  void SetStage(bl::GameObject* stage) { player3DObject = stage; }

  // Lights the shop button's badge exactly when the saved coins pay for a random skin. Runs as
  // the menu opens and whenever the coin bar shows a new total (rewards and upgrades change the
  // coins under an open menu).
  void RefreshBadge();
  // Shows the badge again on the live menu, if there is one.
  static void RefreshShopBadge() {
    if (instance) instance->RefreshBadge();
  }
  bl::GameObject* CharacterObject() const { return characterObject.Get(); }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  // The character is hidden whenever the menu closes.
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(characterLocation);
    v(characterObject);
    v(player3DObject);
    v(startButton);
    v(shopButton);
    v(upgradeItems);
  }

 private:
  // The skin the menu shows: the saved one, or skin 0 (logged) when the saved index is outside
  // the table.
  int ShownSkin();
};
