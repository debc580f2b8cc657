#include "game/feedback/SoundManager.h"
#include "game/weapons/DamageInRange.h"

#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"

namespace {
constexpr float kGrowSeconds = 0.75f;
constexpr float kShrinkSeconds = 1.5f;
}  // namespace

void DamageInRange::Awake() { enemiesInRange->clear(); }

bool DamageInRange::Listening() const {
  const PlayerControl* player = PlayerControl::instance.Get();
  const GameManager* game = GameManager::instance.Get();
  return player && player->IsAlive() && game && game->GameStarted;
}

void DamageInRange::OnTriggerEnter(bl::Collider& other) {
  if (!Listening()) return;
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
      list.erase(it);
      return;
    }
}

void DamageInRange::DamageDealt(float amount) {
  const float g = expandRatePerDamageAmount * amount;
  calculatedScale += bl::Vec3(g);
  if (calculatedScale.x > maxScaleForRangeX) calculatedScale = bl::Vec3(maxScaleForRangeX);
  bl::Engine::Current().Tweens().ScaleTo(transform(), calculatedScale, kGrowSeconds);
}

void DamageInRange::ReleaseTheDamage() {
  if (calculatedScale.x > startSize * 1.05f) SoundManager::PlayByName("blast");  // only when it grew
  if (bl::ParticleEffect* e = effect.Get()) {
    e->transform().SetLocalScale(calculatedScale);
    e->Play();
  }
  // Walked by index: a push-back may end a monster's life, and a death may add or remove
  // colliders, but never lists here (the list only changes in contact reports).
  const std::vector<bl::Ref<Enemy_Base>>& list = enemiesInRange.get();
  for (size_t i = 0; i < list.size(); ++i)
    if (Enemy_Base* enemy = list[i].Get(); enemy && enemy->isAlive())
      enemy->ApplyPushBack(static_cast<float>(pushBackForce), damageAmount);
  calculatedScale = bl::Vec3(startSize);
  bl::Engine::Current().Tweens().ScaleTo(transform(), calculatedScale, kShrinkSeconds);
}
