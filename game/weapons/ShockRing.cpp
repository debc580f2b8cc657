/*
 * Animates one blast ring: Play shows it and clears the clock, Update moves t from 0 to 1, and
 * Show turns t into size and opacity.
 */
#include "game/weapons/ShockRing.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void ShockRing::Awake() {
  if (bl::Renderer* r = ring.Get()) {
    r->OwnMaterial();
    r->gameObject().SetActive(false);
  }
}

void ShockRing::Play(float radius) {
  bl::Renderer* r = ring.Get();
  if (!r) return;
  radius_ = radius;
  elapsed_ = 0;
  playing_ = true;
  r->gameObject().SetActive(true);
  Show(0);
}

void ShockRing::Show(float t) {
  bl::Renderer* r = ring.Get();
  if (!r) return;
  // Fast out, slowing down: a blast, not a ripple.
  const float grown = 1 - (1 - t) * (1 - t);
  // At t = 0.5 and radius 4, grown is 0.75 and the width 6; the 0.05 floor avoids a zero scale at
  // the start.
  const float across = 2 * radius_ * std::max(grown, 0.05f);
  r->transform().SetLocalScale({across, r->transform().localScale().y, across});
  if (const auto& m = r->OwnMaterial()) m->color.a = startAlpha * (1 - t);
}

void ShockRing::Update() {
  if (!playing_) return;
  elapsed_ = elapsed_ + bl::Time::DeltaTime();
  // Zero or negative seconds end the wave on its first update.
  const float t = seconds > 0 ? std::min(1.f, elapsed_ / seconds) : 1.f;
  Show(t);
  if (t >= 1) {
    playing_ = false;
    if (bl::Renderer* r = ring.Get()) r->gameObject().SetActive(false);
  }
}
