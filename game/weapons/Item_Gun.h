#pragma once
// The gun power-up: on pick-up it shows the gun's picture on the HUD, puts a fresh copy of `gun`
// in the gunner's hand with usageTime seconds of use (the player goes back to its default gun
// once they run out) and removes itself. It never joins activatedItems.
#include "game/weapons/Guns_Base.h"
#include "game/weapons/Item_Base.h"

class Item_Gun final : public Item_Base {
  BL_COMPONENT(Item_Gun)

 public:
  bl::Ref<Guns_Base> gun;  // template; absent: no gun change (one log line)

  void EffectTick() override {}
  void Use() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Item_Base::VisitRefs(v);
    v(gun);
  }
};
