#pragma once
// The one bullet kind: the base behaviour.
#include "game/weapons/Bullet_Base.h"

class BulletController final : public Bullet_Base {
  BL_COMPONENT(BulletController)
};
