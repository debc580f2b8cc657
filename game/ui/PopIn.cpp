/*
 * Plays a scale animation driven by elapsed time: Play rewinds it and Update advances it until the
 * duration after the delay has passed.
 */
#include "game/ui/PopIn.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

void PopIn::Play() {
  elapsed_ = 0;
  playing_ = true;
  ScaleTo(delay > 0 ? 0.f : from);
}

void PopIn::Update() {
  if (!playing_) return;
  elapsed_ += bl::Time::UnscaledDeltaTime();
  const float t = duration > 0 ? std::clamp((elapsed_ - delay) / duration, 0.f, 1.f) : 1.f;
  if (elapsed_ < delay) return;
  // OutBack rises above 1 before it settles, which gives the overshoot.
  ScaleTo(from + (1 - from) * bl::Evaluate(bl::Ease::OutBack, t));
  if (t >= 1) {
    playing_ = false;
    ScaleTo(1);
  }
}

void PopIn::ScaleTo(float s) { transform().SetLocalScale({s, s, 1}); }
