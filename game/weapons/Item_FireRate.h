#pragma once
// The fire-rate power-up: nothing of its own; its template's type and value say what it changes.
#include "game/weapons/Item_Base.h"

class Item_FireRate final : public Item_Base {
  BL_COMPONENT(Item_FireRate)

 public:
  void EffectTick() override {}
};
