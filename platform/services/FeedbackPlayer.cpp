#include "platform/services/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/FeedbackReceiver.h"

namespace bl {

void FeedbackPlayer::VisitRefs(RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(punchTarget);
  v(receivers);
}

void FeedbackPlayer::Play(const Vec3& position, float intensity) {
  if (!std::isfinite(intensity)) {
    if (!reportedBadIntensity_) {
      reportedBadIntensity_ = true;
      Log::Warning("FEEDBACK", "feedback on '", gameObject().name(), "' played with intensity ", intensity,
                   "; using 0");
    }
    intensity = 0;
  }
  intensity = std::clamp(intensity, 0.f, 10.f);
  ++plays_;

  if (Transform* target = punchTarget.Get(); target && intensity > 0 && punchScale > 0 && punchDuration > 0) {
    // The base is taken only when no punch runs, so quick repeats do not ratchet the scale up.
    if (!punching_) baseScale_ = target->localScale();
    punching_ = true;
    const Vec3 base = baseScale_;
    const float out = punchDuration * 0.35f, back = punchDuration - out;
    Ref<FeedbackPlayer> self(this);
    Ref<Transform> t(target);
    TweenManager& tweens = Engine::Current().Tweens();
    tweens.ScaleTo(*target, base * (1.f + punchScale * intensity), out)
        .SetEase(Ease::OutQuad)
        .OnComplete([self, t, base, back] {
          if (!t) return;
          Engine::Current().Tweens().ScaleTo(*t, base, back).SetEase(Ease::InOutQuad).OnComplete([self] {
            if (self) self->punching_ = false;
          });
        });
  }

  FeedbackHit hit;
  hit.position = std::isfinite(position.x + position.y + position.z) ? position : transform().position();
  hit.intensity = intensity;
  hit.flashColor = flashColor;
  hit.flashDuration = flashDuration;

  scratch_.clear();
  if (!receivers.empty()) {
    for (const Ref<Behaviour>& r : receivers)
      if (Behaviour* b = r.Get()) scratch_.push_back(b);
  } else {
    gameObject().GetComponentsInChildren(scratch_, false);
  }
  // Handles, not pointers, across the calls: a receiver may remove things while it reacts.
  for (Behaviour* b : scratch_) {
    if (b == this || !b->IsActiveAndEnabled()) continue;
    if (auto* receiver = dynamic_cast<FeedbackReceiver*>(b)) receiver->OnFeedback(hit);
  }
  scratch_.clear();
}

}  // namespace bl
