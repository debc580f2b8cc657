#pragma once
// The one concrete kind of monster, used by every monster template.
#include "game/enemies/Enemy_Base.h"

class EnemyController final : public Enemy_Base {
  BL_COMPONENT(EnemyController)

 public:
  void OnHitObjects(Wall_Base&) override {}
};
