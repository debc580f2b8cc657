#include "game/weapons/ShotGun.h"

bool ShotGun::Shoot(bl::GameObject*, bool, bool) { return false; }
