#pragma once
// A gun in a shooter's hand. Here: its model, which a monster compares with the player's gun
// before dropping a gun power-up; firing comes with the guns' own work.
#include <cstdint>

#include "platform/core/Behaviour.h"

enum class GunTypes : int32_t {
  NormalCharacterRifle = 0,
  NormalDummyRifle = 1,
  NormalCharacterMiniGun = 2,
  NormalCharacterShotgun = 3,
};

class Guns_Base : public bl::Behaviour {
 public:
  GunTypes type = GunTypes::NormalCharacterRifle;

 protected:
  Guns_Base() = default;
  Guns_Base(const Guns_Base&) = default;
};
