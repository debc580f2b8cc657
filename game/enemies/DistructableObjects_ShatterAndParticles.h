#pragma once
// A prop that breaks into its particle effects and prepared fragments: rigid bodies under
// `shatterRigidParents`, kinematic until the break, then falling under gravity with a small
// explosion push of their own.
#include <vector>

#include "game/enemies/DistructableObjects_Base.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEffect.h"

class DistructableObjects_ShatterAndParticles final : public DistructableObjects_Base {
  BL_COMPONENT(DistructableObjects_ShatterAndParticles)

 public:
  std::vector<bl::Ref<bl::GameObject>> rootMehses;  // the intact prop, hidden when it breaks
  std::vector<bl::Ref<bl::ParticleEffect>> particles;
  std::vector<bl::Ref<bl::GameObject>> shatterRigidParents;

 private:
  bl::NotCopied<std::vector<bl::Rigidbody*>> bodies;  // scratch for FragsActivate

 public:
  void OnCollisionWithEnemy() override;
  // Frees the fragments on `obj` and its active descendants.
  void FragsActivate(bl::GameObject& obj);
  // After `time` seconds makes every body in `rb` kinematic again.
  bl::Routine DeactivateRigidBodyAfterTime(std::vector<bl::Ref<bl::Rigidbody>> rb, float time);

  void VisitRefs(bl::RefVisitor& v) override {
    DistructableObjects_Base::VisitRefs(v);
    v(rootMehses);
    v(particles);
    v(shatterRigidParents);
  }
};
