#pragma once
// The wall used in levels.
#include "game/defenders/Wall_Base.h"

class Wall final : public Wall_Base {
  BL_COMPONENT(Wall)
};
