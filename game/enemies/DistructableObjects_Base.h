#pragma once
// A prop on the battlefield that breaks the first time a monster's body runs into its solid box
// collider: the kind decides what breaking shows; then the collider is switched off, so the
// monster walks on through and nothing breaks it again.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleEffect.h"

class DistructableObjects_Base : public bl::Behaviour {
 public:
  bl::Ref<bl::BoxCollider> collider;  // the one on this object, found when created

  // Slot order of the virtual operations.
  virtual void OnCollisionWithEnemy() = 0;
  // Breaks the prop when the body that hit carries the tag "Enemy"; anything else does nothing.
  virtual void OnBodyCollision(const bl::Collision& collision);

  void Awake() override;
  void OnCollisionEnter(const bl::Collision& collision) override { OnBodyCollision(collision); }
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(collider);
  }

 protected:
  DistructableObjects_Base() = default;
  DistructableObjects_Base(const DistructableObjects_Base&) = default;
  // What every kind shows when it breaks: the intact meshes hidden, the effects played.
  static void HideAndPlay(const std::vector<bl::Ref<bl::GameObject>>& meshes,
                          const std::vector<bl::Ref<bl::ParticleEffect>>& effects);
};
