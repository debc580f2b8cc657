#include "game/weapons/FakeGun.h"

#include "game/defenders/WallDummies_Base.h"
#include "platform/core/Random.h"

void FakeGun::Awake() {
  InitFromFactors();
  defaultFireRate = fireRateFactor;
  const WallDummies_Base* owner = gameObject().GetComponentInParent<WallDummies_Base>();
  const bl::GameObject& root = owner ? owner->gameObject() : gameObject();
  std::vector<bl::Renderer*> found;
  root.GetComponentsInChildren(found, false);
  // Shoot reads their visibility, also in headless runs that cull nothing else.
  renderers.Set(std::vector<bl::Ref<bl::Renderer>>(found.begin(), found.end()));
}

bool FakeGun::Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) {
  if (!readyToFire) return false;
  PlayShotSound();
  bool seen = false;
  for (const bl::Ref<bl::Renderer>& r : renderers.members())
    if (r && r->isVisible()) {
      seen = true;
      break;
    }
  if (!seen) return true;
  fireRate = defaultFireRate + bl::Random::Range(-randomRateDelta, randomRateDelta);
  const int roll = bl::Random::Range(0, 4);
  if (roll == 0) return true;
  RestartCooldown();
  PlayMuzzleEffect();
  if (roll == 1 || !destination) return true;
  const bl::Vec3 muzzleAt = MuzzlePosition();
  const float fx = bl::Random::Range(-1.f, 1.f);
  const float fz = bl::Random::Range(-1.f, 1.f);
  const bl::Vec3 from{muzzleAt.x + fx, muzzleAt.y, muzzleAt.z + fz};
  const bl::Vec3 target = destination->transform().position();
  const float y = ignoreYpos ? muzzleAt.y : target.y;
  const float ax = bl::Random::Range(-1.f, 1.f);
  const float ay = bl::Random::Range(-1.f, 1.f);
  const float az = bl::Random::Range(-1.f, 1.f);
  SpawnBullet(from, {target.x + ax, y + ay, target.z + az}, destination, shootingFromPlayer);
  return true;
}
