#pragma once
// A second plain gun kind (the minigun's): the base behaviour.
#include "game/weapons/Guns_Base.h"

class SpecialGun_1 final : public Guns_Base {
  BL_COMPONENT(SpecialGun_1)
};
