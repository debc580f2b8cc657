#pragma once
// One upgrade button of the main menu: shows the upgrade's level and its fixed price, and buys
// one more level. Levels live in the saved upgradesLevels array at this button's index.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class UpgradeItem final : public bl::Behaviour {
  BL_COMPONENT(UpgradeItem)

 public:
  bl::Ref<bl::Text> priceText;  // scene data
  bl::Ref<bl::Text> levelText;  // scene data

 private:
  int index = 0;

 public:
  int price = 0;  // every level costs the same; a negative price counts as 0
  bl::Ref<bl::Button> btn;  // scene data
  bl::Event<> onUpgradeSuccessFull;
  bl::Event<> onUpgradeFailure;

  // Binds the button to upgrade `index` and shows its level and price.
  void SetValues(int index);
  int Index() const { return index; }
  // The price paid per level (never negative).
  int Price() const { return price < 0 ? 0 : price; }

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(priceText);
    v(levelText);
    v(btn);
    v(onUpgradeSuccessFull);
    v(onUpgradeFailure);
  }

 private:
  void OnButtonClick();
};
