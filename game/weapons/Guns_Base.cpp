#include "game/weapons/Guns_Base.h"

#include "game/enemies/AnimationTags.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/weapons/BulletPool.h"
#include "game/weapons/Bullet_Base.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {
constexpr const char* kTag = "GUN";
// Masks for reportedMissing, so each needs a bit of its own: once both are logged the field holds
// 3.
constexpr uint8_t kNoMuzzle = 1;
constexpr uint8_t kNoBullet = 2;
}  // namespace

// Shots repeat many times a second, so the bit is set before logging and each missing reference
// costs one line per gun.
void Guns_Base::ReportMissing(uint8_t bit, const char* what) const {
  if (reportedMissing & bit) return;
  reportedMissing = static_cast<uint8_t>(reportedMissing | bit);
  bl::Log::Warning(kTag, "'", gameObject().name(), "' has no ", what);
}

void Guns_Base::Awake() {
  InitFromFactors();
  currentReloadTime = bl::Random::Range(minReloadTime, maxReloadTime);
}

// A cooldown of 0 is not yet below 0, but the first battle step with a positive delta takes it
// there, so a new gun does not wait out a full fireRate.
void Guns_Base::InitFromFactors() {
  currentFireRateTime = 0;
  damage = damageFactor;
  fireRate = fireRateFactor;
}

void Guns_Base::Start() {
  CharacterAnimatorController* holder = gameObject().GetComponentInParent<CharacterAnimatorController>();
  characterAnimatorController = holder;
  if (!holder) return;
  // A gun without a set of its own leaves the holder's graph alone: swapping in nothing would
  // strip the holder of every animation.
  if (animatorController) holder->SetController(animatorController);
  // A gun handed over in mid-battle has to set its holder running again; the trigger follows
  // SetController so that it goes to the new animation set.
  if (BattleRunning()) holder->SetAnimatorTrigger(AnimationTags::RunTrigger);
}

bool Guns_Base::BattleRunning() const {
  const GameManager* game = GameManager::instance.Get();
  return game && game->GameStarted;
}

void Guns_Base::Update() {
  if (!BattleRunning()) return;
  SetFireRateTime();
  const float dt = bl::Time::DeltaTime();
  useRemainingTime -= dt;
  currentReloadTime -= dt;
  if (currentReloadTime < 0) {
    if (CharacterAnimatorController* holder = Holder()) holder->SetAnimatorTrigger(AnimationTags::ReloadTrigger);
    // Drawn again even without a holder, otherwise the timer would stay below 0 and this branch
    // would run every frame.
    currentReloadTime = bl::Random::Range(minReloadTime, maxReloadTime);
  }
}

// With fireRate 0.5 and steps of 0.25 s, the cooldown reads 0.25, then 0 (still not ready), then
// -0.25, which makes the gun ready.
void Guns_Base::SetFireRateTime() {
  currentFireRateTime -= bl::Time::DeltaTime();
  readyToFire = currentFireRateTime < 0;
}

void Guns_Base::RestartCooldown() {
  currentFireRateTime = fireRate;
  readyToFire = false;
}

void Guns_Base::PlayShotSound() const {
  if (shootSoundClip) SoundManager::PlaySoundAt(shootSoundClip, transform().position());
}

void Guns_Base::PlayMuzzleEffect() const {
  if (bl::ParticleEffect* effect = muzzleParticleEffect.Get()) {
    effect->Stop();
    effect->Play();
  }
  // Smoke of earlier shots drifts on: a fast gun leaves a haze, not a blink.
  if (bl::ParticleEffect* smoke = muzzleSmokeEffect.Get()) smoke->Emit(smoke->burst.count);
}

bl::Vec3 Guns_Base::MuzzlePosition() const {
  if (const bl::GameObject* m = muzzle.Get()) return m->transform().position();
  ReportMissing(kNoMuzzle, "muzzle; shooting from the gun itself");
  return transform().position();
}

Bullet_Base* Guns_Base::SpawnBullet(const bl::Vec3& from, const bl::Vec3& aim, bl::GameObject* destination,
                                    bool shootingFromPlayer) {
  const Bullet_Base* kind = bullet.Get();
  if (!kind) {
    ReportMissing(kNoBullet, "bullet template; its shots carry no bullet");
    return nullptr;
  }
  Bullet_Base* shot = nullptr;
  if (BulletPool* pool = BulletPool::Get()) {
    shot = pool->TakeBullet(*kind, from);  // already in the level scene
  } else if ((shot = bl::Instantiate(*kind, from, bl::IdentityRotation()))) {
    // A bullet made without the pool has to be moved here, or it would not belong to the level
    // scene.
    if (GameManager* game = GameManager::instance.Get()) game->MoveObjectToGameScene(shot->gameObject());
  }
  if (!shot) return nullptr;
  // The bullet already stands at `from`, so LookAt gives the direction from there to the aim
  // point.
  shot->transform().LookAt(aim);
  shot->destinationObj = destination;
  shot->SetDamage(damage, shootingFromPlayer);
  return shot;
}

bool Guns_Base::Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) {
  if (!readyToFire) return false;
  PlayShotSound();
  // Restarted before a bullet is attempted, so a call without a destination or template still
  // costs a whole cooldown.
  RestartCooldown();
  PlayMuzzleEffect();
  const bl::Vec3 from = MuzzlePosition();
  if (destination) {
    const bl::Vec3 target = destination->transform().position();
    // With the muzzle at height 1.5 and the target at 0, a level shot aims at 1.5 above the
    // target's x and z instead of dipping to the ground.
    const bl::Vec3 aim = ignoreYpos ? bl::Vec3(target.x, from.y, target.z) : target;
    SpawnBullet(from, aim, destination, shootingFromPlayer);
  }
  return true;
}

void Guns_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(muzzle);
  v(bullet);
  v(characterAnimatorController.get());
  v(muzzleParticleEffect);
  v(muzzleSmokeEffect);
}
