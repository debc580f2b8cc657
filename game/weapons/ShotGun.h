#pragma once
// Fires `countOfBullets` pellets per shot, each aimed at the destination scattered by up to
// `spread` to either side and front to back and up to `spread` above it (never below): the
// shotgun always aims at the destination's own height, whatever ignoreYpos asks.
#include "game/weapons/Guns_Base.h"

class ShotGun final : public Guns_Base {
  BL_COMPONENT(ShotGun)

 public:
  int countOfBullets = 5;
  float spread = 5;  // world units at the target

  bool Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) override;
};
