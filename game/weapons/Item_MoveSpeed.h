#pragma once
// The running-speed power-up: nothing of its own; its template's type and value say what it changes.
#include "game/weapons/Item_Base.h"

class Item_MoveSpeed final : public Item_Base {
  BL_COMPONENT(Item_MoveSpeed)

 public:
  void EffectTick() override {}
};
