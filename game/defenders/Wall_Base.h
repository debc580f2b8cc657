#pragma once
// A wall of the battlefield. Here: its health and whether it stands; its damage stages, health
// bar and allies come with the walls' own work.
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
