#include "game/ui/CountUp.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/feedback/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

void CountUp::OnEnable() { Restart(); }

void CountUp::Restart() {
  elapsed_ = 0;
  lastTick_ = -1;
  value_ = -1;
  counting_ = false;
  const bl::Text* from = source.Get();
  if (!from) return;
  seen_ = from->text;
  long long target = 0;
  const std::string& text = seen_.get();
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, target);
  if (error != std::errc() || at != end || target < 0) {
    if (bl::Text* label = shown.Get()) label->SetText(seen_);  // not a count: shown as it is
    return;
  }
  target_ = target;
  counting_ = true;
  Show(0);
}

void CountUp::Update() {
  if (const bl::Text* from = source.Get(); from && from->text != seen_.get()) Restart();
  if (!counting_) return;
  elapsed_ += bl::Time::UnscaledDeltaTime();
  // During the delay t stays 0. With the default times, 0.8 s gives (0.8 - 0.35) / 0.9 = 0.5.
  const float t = duration > 0 ? std::clamp((elapsed_ - delay) / duration, 0.f, 1.f) : 1.f;
  Show(std::llround(static_cast<double>(target_) * bl::Evaluate(bl::Ease::OutQuad, t)));
  if (t >= 1) counting_ = false;
}

void CountUp::Show(long long value) {
  if (value == value_) return;
  const bool rose = value > value_ && value_ >= 0;
  value_ = value;
  if (rose && tickClip && (lastTick_ < 0 || elapsed_ - lastTick_ >= tickSeconds - 1e-4f)) {
    lastTick_ = elapsed_;
    SoundManager::PlaySound2D(tickClip);
  }
  if (bl::Text* label = shown.Get()) label->SetText(std::to_string(value));
}
