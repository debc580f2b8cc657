#pragma once
// An ally standing on a wall. The battle keeps a list of them and, when it ends, removes this
// behaviour (the body stays) so the ally stops acting.
#include "platform/core/Behaviour.h"

class WallDummies_Base : public bl::Behaviour {
 protected:
  WallDummies_Base() = default;
  WallDummies_Base(const WallDummies_Base&) = default;
};
