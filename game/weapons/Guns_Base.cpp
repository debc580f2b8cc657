#include "game/weapons/Guns_Base.h"

#include "game/weapons/Bullet_Base.h"

bool Guns_Base::Shoot(bl::GameObject*, bool, bool) { return false; }
void Guns_Base::Awake() { InitFromFactors(); }
void Guns_Base::Start() {}
void Guns_Base::Update() {}
void Guns_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(muzzle);
  v(bullet);
  v(characterAnimatorController.get());
  v(muzzleParticleEffect);
}
void Guns_Base::SetFireRateTime() {}
void Guns_Base::PlayShotSound() const {}
void Guns_Base::PlayMuzzleEffect() const {}
bl::Vec3 Guns_Base::MuzzlePosition() const { return transform().position(); }
Bullet_Base* Guns_Base::SpawnBullet(const bl::Vec3&, const bl::Vec3&, bl::GameObject*, bool) { return nullptr; }
void Guns_Base::InitFromFactors() {
  currentFireRateTime = 0;
  damage = damageFactor;
  fireRate = fireRateFactor;
}
bool Guns_Base::BattleRunning() const { return false; }
