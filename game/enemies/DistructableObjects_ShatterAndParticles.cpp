/*
 * Breaks a prop by hiding its meshes, playing its effects and handing the rigid bodies under each
 * present parent to physics.
 */
#include "game/enemies/DistructableObjects_ShatterAndParticles.h"

namespace {
constexpr float kFragmentForce = 5;
constexpr float kFragmentRadius = 5;
}  // namespace

void DistructableObjects_ShatterAndParticles::OnCollisionWithEnemy() {
  HideAndPlay(rootMehses, particles);
  for (const bl::Ref<bl::GameObject>& parent : shatterRigidParents)
    if (parent) FragsActivate(*parent);
}

void DistructableObjects_ShatterAndParticles::FragsActivate(bl::GameObject& obj) {
  std::vector<bl::Rigidbody*>& found = bodies;
  found.clear();
  obj.GetComponentsInChildren(found, false);
  for (bl::Rigidbody* body : found) {
    body->SetKinematic(false);
    body->SetUseGravity(true);
    // Each push is centred on the fragment's own position, not on a point shared by the prop.
    body->AddExplosionForce(kFragmentForce, body->transform().position(), kFragmentRadius);
  }
}

bl::Routine DistructableObjects_ShatterAndParticles::DeactivateRigidBodyAfterTime(std::vector<bl::Ref<bl::Rigidbody>> rb,
                                                                                  float time) {
  // The list is taken by value because the coroutine outlives the call that started it.
  co_await bl::WaitSeconds(time);
  for (const bl::Ref<bl::Rigidbody>& body : rb)
    if (body) body->SetKinematic(true);
}
