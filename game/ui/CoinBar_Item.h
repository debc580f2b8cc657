#pragma once
// Shows the saved coin total wherever a page lists it. A negative total (nothing stored yet reads
// -1) is set to 0 first, so the balance becomes 0 the first time the bar is refreshed.
#include "game/ui/framework/UI_Elements.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class CoinBar_Item final : public Zel::UI::UI_Elements {
  BL_COMPONENT(CoinBar_Item)

 public:
  bl::Ref<bl::Text> coinsAmount;  // scene data

  void SetValues() override;
  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(coinsAmount);
  }
};
