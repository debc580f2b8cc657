#pragma once
// The wall ally of the levels: the base behaviour as it is.
#include "game/defenders/WallDummies_Base.h"

class NormalWallDummy final : public WallDummies_Base {
  BL_COMPONENT(NormalWallDummy)
};
