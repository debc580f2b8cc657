#pragma once
// The firing-range power-up: nothing of its own; its template's type and value say what it changes.
#include "game/weapons/Item_Base.h"

class Item_AttackRange final : public Item_Base {
  BL_COMPONENT(Item_AttackRange)

 public:
  void EffectTick() override {}
};
