/*
 * Fires one shot as several separately scattered bullets from a common muzzle point.
 */
#include "game/weapons/ShotGun.h"

#include "platform/core/Random.h"

bool ShotGun::Shoot(bl::GameObject* destination, bool, bool shootingFromPlayer) {
  if (!readyToFire) return false;
  PlayShotSound();
  RestartCooldown();
  PlayMuzzleEffect();
  // The sound, cooldown and muzzle effect have already run, so a shot with no bullets or no
  // destination still counts as fired.
  if (countOfBullets <= 0 || !destination) return true;
  const bl::Vec3 from = MuzzlePosition();
  for (int i = 0; i < countOfBullets; ++i) {
    const bl::Vec3 target = destination->transform().position();
    // Drawn one by one so the order is x, y, z.
    const float x = bl::Random::Range(-spread, spread);
    const float y = bl::Random::Range(0.f, spread);
    const float z = bl::Random::Range(-spread, spread);
    SpawnBullet(from, target + bl::Vec3(x, y, z), destination, shootingFromPlayer);
  }
  return true;
}
