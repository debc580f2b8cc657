#include "game/defenders/GunnerMarker.h"

#include <algorithm>
#include <cmath>

#include "game/feedback/SoundManager.h"
#include "game/flow/ComfortSettings.h"
#include "game/flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void GunnerMarker::Start() {
  if (!player) player = gameObject().GetComponent<PlayerControl>();
  if (ring) ringScale_ = ring->transform().localScale();
  if (HealthBar_Base* b = bar.Get(); b && player) {
    b->alwaysShown = true;
    b->HealthValueChanged(static_cast<float>(player->Health()), static_cast<float>(player->maxHealth));
  }
  LateUpdate();
}

void GunnerMarker::LateUpdate() {
  const PlayerControl* p = player.Get();
  if (!p) return;
  // The end shot is his moment: the bar leaves him, the ring stays under his feet.
  if (const GameManager* game = GameManager::instance.Get(); game && game->IsOver())
    if (HealthBar_Base* b = bar.Get()) b->gameObject().SetActive(false);
  if (bl::Transform* h = holder.Get()) h->SetPositionAndRotation(p->transform().position(), bl::IdentityRotation());
  const float share = p->maxHealth > 0 ? std::clamp(static_cast<float>(p->Health()) / static_cast<float>(p->maxHealth), 0.f, 1.f) : 0.f;
  const bool low = p->Health() > 0 && share <= lowHealthShare;
  const float dt = bl::Time::DeltaTime();
  if (low && !warning_) untilSound_ = 0;  // the moment it turns low
  warning_ = low;
  if (low) {
    untilSound_ = untilSound_ - dt;
    if (untilSound_ <= 0) {
      if (warningClip) SoundManager::PlaySound2D(warningClip);
      untilSound_ = warningRepeatSeconds;
    }
  }
  pulseTime_ = low ? pulseTime_ + dt : 0.f;
  const bool calm = ComfortSettings::Get().reduceFlashes;
  pulse_ = low && !calm ? 0.5f - 0.5f * std::cos(pulseTime_ * pulsesPerSecond * 6.2831853f) : 0.f;
  Paint(share);
}

void GunnerMarker::Paint(float share) {
  const bl::Color white{1, 1, 1, 1};
  if (bl::Renderer* r = ring.Get()) {
    const bl::Color base = warning_ ? warningColor : ringColor;
    r->OwnMaterial()->color = glm::mix(base, white, pulse_ * 0.45f);
    r->transform().SetLocalScale(ringScale_.get() * (1 + pulseGrowth * pulse_));
  }
  if (bl::Image* fill = barFill.Get()) {
    const bl::Color base = warning_ ? warningColor : share > 0.5f ? healthyColor : hurtColor;
    fill->color = glm::mix(base, white, pulse_ * 0.45f);
  }
}
