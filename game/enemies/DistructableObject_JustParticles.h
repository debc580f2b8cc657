#pragma once
// A prop that breaks into nothing but its particle effects.
#include <vector>

#include "game/enemies/DistructableObjects_Base.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleEffect.h"

class DistructableObject_JustParticles final : public DistructableObjects_Base {
  BL_COMPONENT(DistructableObject_JustParticles)

 public:
  std::vector<bl::Ref<bl::GameObject>> rootMeshes;  // the intact prop, hidden when it breaks
  std::vector<bl::Ref<bl::ParticleEffect>> particles;

  void OnCollisionWithEnemy() override;
  void VisitRefs(bl::RefVisitor& v) override {
    DistructableObjects_Base::VisitRefs(v);
    v(rootMeshes);
    v(particles);
  }
};
