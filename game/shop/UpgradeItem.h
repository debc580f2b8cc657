#pragma once
// One upgrade button of the main menu: shows the upgrade's level, what the next level gives and
// its price, and buys one more level. Levels live in the saved upgradesLevels array at this
// button's index; the rule at the same index of the UpgradeTable sets the price per level and
// the top level. At the top the card says so and a tap buys nothing. Without a rule (a button
// past the table) the fixed `price` is paid for every level and there is no top.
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
  bl::Ref<bl::Text> gainText;   // "+10% damage", or the top-level note; may be absent

 private:
  int index = 0;

 public:
  int price = 0;  // without a rule: every level costs this; a negative price counts as 0
  bl::Ref<bl::Button> btn;  // scene data
  bl::Event<> onUpgradeSuccessFull;
  bl::Event<> onUpgradeFailure;

  // Binds the button to upgrade `index` and shows its level and price.
  void SetValues(int index);
  int Index() const { return index; }
  // The price of the next level (never negative).
  int Price() const;
  // The levels bought so far, and whether no more can be.
  int Level() const;
  bool AtTop() const;

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(priceText);
    v(levelText);
    v(gainText);
    v(btn);
    v(onUpgradeSuccessFull);
    v(onUpgradeFailure);
  }

 private:
  void OnButtonClick();
};
