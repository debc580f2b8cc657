/*
 * Eases Vec3 values from a start to an end. To reads the start through the getter and adds a
 * shared state to the list; Step advances it, writes the eased value through the setter and runs
 * the completion callback. Handles hold weak references, so they do nothing once the state is
 * gone. Ending a tween only sets its dead flag; the list shrinks at the end of Step, so callbacks
 * can start or kill tweens during the loop.
 */
#include "platform/core/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bl {

float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.f - 2 * (1.f - t) * (1.f - t);
    case Ease::OutBack: {
      // Overshoots before settling: at t = 0.5, u is -0.5 and the result about 1.09.
      const float c1 = 1.70158f, c3 = c1 + 1.f, u = t - 1.f;
      return 1.f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto s = state_.lock()) s->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}

void TweenHandle::Kill(bool complete) {
  auto s = state_.lock();
  if (!s || s->dead) return;
  // Set before the callback, so a Kill from inside it returns at the check above.
  s->dead = true;
  if (complete && s->target.GetObject()) {
    s->set(s->end);
    if (s->onComplete) s->onComplete();
  }
}

bool TweenHandle::IsActive() const {
  auto s = state_.lock();
  return s && !s->dead;
}

TweenHandle TweenManager::To(GameObject& target, std::string channel, Getter get, Setter set, const Vec3& end,
                             float duration) {
  if (!target.IsAlive()) {
    Log::Warning("TWEEN", "cannot tween '", target.name(), "': it is destroyed");
    return {};
  }
  // A replaced tween gets neither its end value nor its callback.
  for (auto& t : tweens_)
    if (!t->dead && t->target.handle == target.Handle() && t->channel == channel) t->dead = true;
  auto s = std::make_shared<TweenState>();
  s->target.handle = target.Handle();
  s->channel = std::move(channel);
  s->get = std::move(get);
  s->set = std::move(set);
  // The current value, so a replacement carries on from where the old tween had got to.
  s->start = s->get();
  s->end = end;
  s->duration = std::max(0.f, duration);
  tweens_.push_back(s);
  return TweenHandle(s);
}

TweenHandle TweenManager::MoveTo(Transform& t, const Vec3& worldEnd, float duration) {
  // The lambdas hold a raw pointer, so the target must be checked before the setter runs, as Step
  // and Kill do.
  Transform* tp = &t;
  return To(t.gameObject(), "position", [tp] { return tp->position(); }, [tp](const Vec3& v) { tp->SetPosition(v); },
            worldEnd, duration);
}

TweenHandle TweenManager::ScaleTo(Transform& t, const Vec3& localEnd, float duration) {
  Transform* tp = &t;
  return To(t.gameObject(), "localScale", [tp] { return tp->localScale(); },
            [tp](const Vec3& v) { tp->SetLocalScale(v); }, localEnd, duration);
}

void TweenManager::KillAll(const GameObject& target) {
  for (auto& t : tweens_)
    if (t->target.handle == target.Handle()) t->dead = true;
}

void TweenManager::Step(float dt) {
  // Fixed up front: tweens added by a callback wait for the next Step.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, because a callback's push_back may reallocate the vector.
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->dead) continue;
    if (!s->target.GetObject()) {  // its object was destroyed
      s->dead = true;
      continue;
    }
    s->elapsed += dt;
    // A zero duration finishes on its first Step.
    const float t = s->duration > 0 ? std::min(1.f, s->elapsed / s->duration) : 1.f;
    s->set(s->start + (s->end - s->start) * Evaluate(s->ease, t));
    if (t >= 1.f) {
      s->dead = true;
      if (s->onComplete) s->onComplete();
    }
  }
  std::erase_if(tweens_, [](const auto& s) { return s->dead; });
}

}  // namespace bl
