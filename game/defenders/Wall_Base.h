#pragma once
// A wall of the battlefield: its health, set to maxHealth on Awake, and whether it stands.
#include "platform/core/Behaviour.h"

class Wall_Base : public bl::Behaviour {
 private:
  int health = 0;  // maxHealth once created

 public:
  int maxHealth = 0;  // scene data

  int Health() const { return health; }
  bool isAlive() const { return health > 0; }

  void Awake() override { health = maxHealth; }

 protected:
  Wall_Base() = default;
  Wall_Base(const Wall_Base&) = default;
};
