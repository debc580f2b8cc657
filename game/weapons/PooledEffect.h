#pragma once
// A short effect (a bullet's hit sparks) that ends `lifeTime` seconds of scaled time after it
// starts: back to the bullet pool that made it, or destroyed when it came from none.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleEffect.h"

class BulletPool;

class PooledEffect final : public bl::Behaviour {
  BL_COMPONENT(PooledEffect)

 public:
  float lifeTime = 0.4f;  // seconds

  // Starts over: the clock at 0 and every particle effect at and under its object played anew.
  void Restart();
  float Elapsed() const { return elapsed_; }

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  friend class BulletPool;
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<bl::Ref<BulletPool>> pool_;  // the pool that made it, if any
  bl::NotCopied<int, -1> shelf_;              // its template's place in that pool
  // Gathered once, when made: a reuse must not search or allocate.
  bl::NotCopied<std::vector<bl::Ref<bl::ParticleEffect>>> particles_;
};
