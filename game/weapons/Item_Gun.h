#pragma once
// The gun power-up: hands the player another gun for a time. Here: the gun it carries.
#include "game/weapons/Guns_Base.h"
#include "game/weapons/Item_Base.h"

class Item_Gun final : public Item_Base {
  BL_COMPONENT(Item_Gun)

 public:
  bl::Ref<Guns_Base> gun;  // template

  void EffectTick() override {}
  void VisitRefs(bl::RefVisitor& v) override {
    Item_Base::VisitRefs(v);
    v(gun);
  }
};
