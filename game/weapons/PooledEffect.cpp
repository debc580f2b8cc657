/*
 * Runs the life of a reusable effect: Awake gathers its particle effects, Restart replays them
 * from a cleared clock, and Update adds up frame time until the effect is parked in its pool, or
 * destroyed if pool_ leads to none.
 */
#include "game/weapons/PooledEffect.h"

#include "game/weapons/BulletPool.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void PooledEffect::Awake() {
  std::vector<bl::ParticleEffect*> found;
  gameObject().GetComponentsInChildren(found, true);
  particles_->clear();
  for (bl::ParticleEffect* p : found) particles_->emplace_back(p);
}

void PooledEffect::Restart() {
  elapsed_ = 0;
  // A reference whose effect is gone is skipped.
  for (const bl::Ref<bl::ParticleEffect>& p : particles_.get())
    if (bl::ParticleEffect* effect = p.Get()) {
      effect->Stop();
      effect->Play();
    }
}

void PooledEffect::Update() {
  elapsed_ = elapsed_ + bl::Time::DeltaTime();
  if (elapsed_ < lifeTime) return;
  if (BulletPool* pool = pool_.get().Get())
    pool->Park(*this);
  else
    bl::Destroy(gameObject());
}

void PooledEffect::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(pool_.get());
  v(particles_.get());
}
