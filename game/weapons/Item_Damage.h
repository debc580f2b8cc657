#pragma once
// The damage power-up: nothing of its own; its template's type and value say what it changes.
#include "game/weapons/Item_Base.h"

class Item_Damage final : public Item_Base {
  BL_COMPONENT(Item_Damage)

 public:
  void EffectTick() override {}
};
