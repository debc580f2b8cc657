#include "game/weapons/DamageInRange.h"

#include "game/defenders/PlayerControl.h"
#include "game/feedback/Mox_CameraShack.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/BattleTrace.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "platform/core/Engine.h"

namespace {
constexpr float kGrowSeconds = 0.75f;
constexpr float kShrinkSeconds = 1.5f;

// Gives the effect the charged size in the world whatever it hangs under: debris nested under
// the burst would otherwise be scaled twice (4 x 4 at full charge) and throw squares metres wide.
void SizeInWorld(bl::Transform& t, const bl::Vec3& size) {
  const bl::Transform* parent = t.parent();
  const bl::Vec3 above = parent ? glm::max(glm::abs(parent->lossyScale()), bl::Vec3(1e-4f)) : bl::Vec3(1);
  t.SetLocalScale(size / above);
}
}  // namespace

void DamageInRange::Awake() { enemiesInRange->clear(); }

// Contacts count only while the gunner lives and the battle is running.
bool DamageInRange::Listening() const {
  const PlayerControl* player = PlayerControl::instance.Get();
  const GameManager* game = GameManager::instance.Get();
  return player && player->IsAlive() && game && game->GameStarted;
}

void DamageInRange::OnTriggerEnter(bl::Collider& other) {
  if (!Listening()) return;
  // A monster that dies after being listed may stay in the list, so the release checks for life
  // again.
  if (Enemy_Base* enemy = other.gameObject().GetComponent<Enemy_Base>(); enemy && enemy->isAlive())
    enemiesInRange->emplace_back(enemy);
}

void DamageInRange::OnTriggerExit(bl::Collider& other) {
  if (!Listening()) return;
  const Enemy_Base* enemy = other.gameObject().GetComponent<Enemy_Base>();
  if (!enemy) return;
  std::vector<bl::Ref<Enemy_Base>>& list = enemiesInRange.get();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == enemy) {
      // Erasing invalidates the iterator, so the loop must end here. One exit takes out one entry,
      // as one entry adds one.
      list.erase(it);
      return;
    }
}

void DamageInRange::DamageDealt(float amount) {
  const float g = expandRatePerDamageAmount * amount;
  // With a rate of 0.01, a hit of 20 adds 0.2 to each axis. The charge counts at once; only the
  // volume takes time to follow.
  calculatedScale += bl::Vec3(g);
  // The axes grow by the same amount, so testing x is enough.
  if (calculatedScale.x > maxScaleForRangeX) calculatedScale = bl::Vec3(maxScaleForRangeX);
  bl::Engine::Current().Tweens().ScaleTo(transform(), calculatedScale, kGrowSeconds);
}

void DamageInRange::ReleaseTheDamage() {
  if (bl::ParticleEffect* e = effect.Get()) {
    SizeInWorld(e->transform(), calculatedScale);
    e->Play();
  }
  if (bl::ParticleEffect* d = debris.Get()) {
    SizeInWorld(d->transform(), calculatedScale);  // after the burst: it may hang under it
    d->Play();
  }
  if (ShockRing* ring = shockRing.Get()) {
    // Out to the rim of the charged area: the volume's radius at the size it has grown toward.
    const bl::SphereCollider* sphere = gameObject().GetComponent<bl::SphereCollider>();
    ring->Play((sphere ? sphere->radius() : 1.f) * calculatedScale.x);
  }
  if (blastSoundClip) SoundManager::PlaySoundAt(blastSoundClip, transform().position());
  if (Mox_CameraShack* shake = Mox_CameraShack::instance()) shake->StartShack(0.6f + 0.3f * calculatedScale.x, 1.5f, 0.35f);
  // Walked by index: a push-back may end a monster's life, and a death may add or remove
  // colliders, but never lists here (the list only changes in contact reports).
  const std::vector<bl::Ref<Enemy_Base>>& list = enemiesInRange.get();
  if (BattleTrace* t = BattleTrace::active) {
    t->Begin("blast").Num("size", calculatedScale.x).Int("damage", damageAmount).OpenList("victims");
    for (const bl::Ref<Enemy_Base>& e : list)
      if (e && e->isAlive()) t->Item(t->Id(e.Get()));
    t->CloseList().End();
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (Enemy_Base* enemy = list[i].Get(); enemy && enemy->isAlive())
      enemy->ApplyPushBack(static_cast<float>(pushBackForce), damageAmount);
  calculatedScale = bl::Vec3(startSize);
  bl::Engine::Current().Tweens().ScaleTo(transform(), calculatedScale, kShrinkSeconds);
  TutorialManager::Report(TutorialAction::Blast);
}
