#pragma once
// The plain gun: the base behaviour.
#include "game/weapons/Guns_Base.h"

class NormalGun final : public Guns_Base {
  BL_COMPONENT(NormalGun)
};
