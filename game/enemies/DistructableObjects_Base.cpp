#include "game/enemies/DistructableObjects_Base.h"

#include "game/enemies/Tags.h"
#include "game/feedback/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void DistructableObjects_Base::Awake() {
  collider = gameObject().GetComponent<bl::BoxCollider>();
  // With collider left null, OnBodyCollision returns at its first test.
  if (!collider) bl::Log::Warning("PROP", "prop '", gameObject().name(), "' has no box collider; it never breaks");
}

void DistructableObjects_Base::OnBodyCollision(const bl::Collision& collision) {
  // A switched-off collider means the prop is already broken: a second contact delivered in the
  // same step must not break it again.
  bl::BoxCollider* box = collider.Get();
  if (!box || !box->IsEnabled()) return;
  if (!collision.transform || !collision.transform->gameObject().CompareTag(Tags::Enemy)) return;
  OnCollisionWithEnemy();
  SoundManager::PlayByNameAt("prop_break", transform().position());
  box->SetEnabled(false);
}

void DistructableObjects_Base::HideAndPlay(const std::vector<bl::Ref<bl::GameObject>>& meshes,
                                           const std::vector<bl::Ref<bl::ParticleEffect>>& effects) {
  for (const bl::Ref<bl::GameObject>& mesh : meshes)
    if (mesh) mesh->SetActive(false);
  for (const bl::Ref<bl::ParticleEffect>& effect : effects)
    if (effect) effect->Play();
}
