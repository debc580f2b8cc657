#pragma once
// The player's area blast: a trigger volume on a child of the gunner (scaling the object scales
// it) that lists the living monsters inside. Every hit of the player's bullets grows its target
// size by expandRatePerDamageAmount per point, capped at maxScaleForRangeX (tested on x alone),
// tweened over 0.75 s; a release plays the effect at that size, knocks back and hurts every
// listed living monster by fixed amounts, and shrinks the area to startSize over 1.5 s. The
// charge is the size, not the damage: a release without charge still hits.
//
// The release also sends a shock ring out to the area's rim, throws debris, plays the blast sound
// and shakes the camera; each of these is optional.
//
// The list changes only while the player is alive and the battle runs. The tweens run on scaled
// time and a new request replaces the running one.
#include <vector>

#include "game/enemies/Enemy_Base.h"
#include "game/weapons/ShockRing.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"

class DamageInRange final : public bl::Behaviour {
  BL_COMPONENT(DamageInRange)

 public:
  float startSize = 0.5f;
  int damageAmount = 1000;
  int pushBackForce = 5;
  float expandRatePerDamageAmount = 0.2f;

 private:
  // Monsters inside, in order of entry; one entry per collider that entered.
  bl::NotCopied<std::vector<bl::Ref<Enemy_Base>>> enemiesInRange;

 public:
  bl::Ref<bl::ParticleEffect> effect;  // may be absent
  bl::Ref<bl::ParticleEffect> debris;  // played with `effect`, sized with it; may be absent
  bl::Ref<ShockRing> shockRing;        // may be absent
  bl::AudioClipPtr blastSoundClip;     // may be absent
  float maxScaleForRangeX = 4;
  bl::Vec3 calculatedScale{0.5f};  // the size the area grows toward

  // A player's bullet dealt `damageAmount`.
  void DamageDealt(float damageAmount);
  // The gunner stopped after running.
  void ReleaseTheDamage();

  const std::vector<bl::Ref<Enemy_Base>>& EnemiesInRange() const { return enemiesInRange.get(); }

  void Awake() override;
  void OnTriggerEnter(bl::Collider& other) override;
  void OnTriggerExit(bl::Collider& other) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(enemiesInRange.get());
    v(effect);
    v(debris);
    v(shockRing);
  }

 private:
  bool Listening() const;
};
