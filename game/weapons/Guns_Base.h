#pragma once
// A gun in a shooter's hand. It owns the fire cadence (a cooldown of `fireRate` seconds between
// accepted shots, ready only once the cooldown is strictly below 0), the damage every bullet
// carries, the muzzle flash and shot sound, a cosmetic reload animation at random intervals, and
// the base factors the player's statistics are computed from. Shooters offer `Shoot` every frame
// they have a target; the gun answers whether a shot went off.
//
// An accepted shot clears `readyToFire` at once, so a second call in the same frame is refused;
// the per-frame step sets it again once the cooldown is below 0. Nothing runs before the battle
// starts: the cooldown, the use timer and the reload timer stand still. Every timer subtracts
// scaled time. Bullets come from the level's BulletPool, which keeps them in the level scene so
// that they go with it.
#include <cstdint>

#include "game/enemies/CharacterAnimatorController.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleEffect.h"

class Bullet_Base;

enum class GunTypes : int32_t {
  NormalCharacterRifle = 0,
  NormalDummyRifle = 1,
  NormalCharacterMiniGun = 2,
  NormalCharacterShotgun = 3,
};

class Guns_Base : public bl::Behaviour {
 public:
  GunTypes type = GunTypes::NormalCharacterRifle;
  bool readyToFire = true;   // recomputed by the per-frame step only
  float fireRate = 1;        // seconds between two shots; fireRateFactor once created
  float fireRateFactor = 1;  // base cooldown, seconds
  float fireRangeFactor = 1; // base radius of the holder's range sphere
  int damageFactor = 1;      // base damage
  int damage = 1;            // damage of each bullet; damageFactor once created
  float moveSpeedFactor = 1; // the player's running speed while holding this gun
  bl::Ref<bl::GameObject> muzzle;  // bullets start here; absent: the gun's own transform
  bl::AudioClipPtr shootSoundClip;  // may be absent
  bl::Ref<Bullet_Base> bullet;      // template; absent: shots carry no bullet
  float useRemainingTime = 0;       // seconds of use left; counts down during the battle

 protected:
  float currentFireRateTime = 0;  // cooldown left, seconds

 public:
  // The holder's animation set while this gun is held; absent keeps the holder's own.
  bl::AnimatorControllerPtr animatorController;

 private:
  // The holder's wrapper, found on the first frame.
  bl::NotCopied<bl::Ref<CharacterAnimatorController>> characterAnimatorController;
  mutable bl::NotCopied<uint8_t> reportedMissing;  // absent references already logged, one bit each

 public:
  bl::Ref<bl::ParticleEffect> muzzleParticleEffect;  // may be absent
  bl::Ref<bl::ParticleEffect> muzzleSmokeEffect;     // puffs with every flash; may be absent
  float minReloadTime = 4;  // seconds
  float maxReloadTime = 10;
  float currentReloadTime = 0;  // seconds to the next reload animation

  // Fires at `destination` (ignoreYpos: a level shot at muzzle height). False only when the
  // gun is not ready; true also for shots that end without a bullet.
  virtual bool Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer);

  float CurrentFireRateTime() const { return currentFireRateTime; }
  CharacterAnimatorController* Holder() const { return characterAnimatorController.get().Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override;

 protected:
  Guns_Base() = default;
  Guns_Base(const Guns_Base&) = default;

  // The per-frame cooldown step.
  virtual void SetFireRateTime();

  // Shared steps of the kinds' shots.
  void PlayShotSound() const;
  // Starts the cooldown of fireRate seconds; not ready until it has run out.
  void RestartCooldown();
  void PlayMuzzleEffect() const;
  bl::Vec3 MuzzlePosition() const;
  // A bullet at `from` facing `aim`, handed the damage, in the level scene (from its pool);
  // nullptr without a bullet template.
  Bullet_Base* SpawnBullet(const bl::Vec3& from, const bl::Vec3& aim, bl::GameObject* destination,
                           bool shootingFromPlayer);
  // The creation steps shared by every kind; FakeGun keeps its template reload time.
  void InitFromFactors();
  bool BattleRunning() const;
  void ReportMissing(uint8_t bit, const char* what) const;
};
