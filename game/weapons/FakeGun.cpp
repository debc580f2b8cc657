#include "game/weapons/FakeGun.h"

bool FakeGun::Shoot(bl::GameObject*, bool, bool) { return false; }
void FakeGun::Awake() { InitFromFactors(); defaultFireRate = fireRateFactor; }
