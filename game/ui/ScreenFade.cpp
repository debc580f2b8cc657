/*
 * Keeps one opacity that Show sets at once and Reveal lets run down to zero in Update; Apply
 * carries it to the image.
 */
#include "game/ui/ScreenFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Tween.h"

void ScreenFade::Awake() {
  if (!instance) instance = this;
  Apply();
}

void ScreenFade::Show(float alpha) {
  // Clamping would let NaN through, so a value that is not finite becomes 0.
  alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 0.f;
  revealing_ = false;
  Apply();
}

void ScreenFade::Reveal() {
  // Starting from the present opacity avoids a jump when the cover is only partly opaque.
  revealFrom_ = alpha_.get();
  revealTime_ = 0;
  revealing_ = alpha_.get() > 0;
}

void ScreenFade::Update() {
  if (!revealing_) return;
  // Capped so that one long frame cannot skip the whole fade.
  revealTime_ += std::min(bl::Time::UnscaledDeltaTime(), kLongestStep);
  const float t = revealSeconds > 0 ? std::min(revealTime_ / revealSeconds, 1.f) : 1.f;
  alpha_ = revealFrom_ * (1 - bl::Evaluate(bl::Ease::OutQuad, t));
  if (t >= 1) {
    alpha_ = 0;
    revealing_ = false;
  }
  Apply();
}

void ScreenFade::Apply() {
  bl::Image* picture = image.Get();
  if (!picture) return;
  picture->raycastTarget = false;
  picture->color = bl::Color{color.r, color.g, color.b, color.a * alpha_};
  picture->SetEnabled(alpha_ > 0);
}
