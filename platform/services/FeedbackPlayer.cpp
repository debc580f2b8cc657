#include "platform/services/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/FeedbackReceiver.h"

namespace bl {

void FeedbackPlayer::VisitRefs(RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(punchTarget);
  v(receivers);
}

void FeedbackPlayer::Awake() {
  // A monster is made at a quiet moment; its first hit comes in the thick of the battle.
  scratch_.reserve(std::max<size_t>(receivers.size(), 8));
}

void FeedbackPlayer::Update() {
  if (!punching_) return;
  Transform* target = punchTarget.Get();
  if (!target || !(punchDuration > 0)) {
    punching_ = false;
    return;
  }
  punchElapsed_ = punchElapsed_ + Time::DeltaTime();
  // Out fast, back slower: a third of the time growing, the rest settling.
  const float out = punchDuration * 0.35f, back = punchDuration - out;
  const float t = punchElapsed_;
  const Vec3 base = baseScale_, from = punchFrom_, peak = punchPeak_;
  if (t < out) {
    target->SetLocalScale(from + (peak - from) * Evaluate(Ease::OutQuad, t / out));
  } else if (t < punchDuration) {
    target->SetLocalScale(peak + (base - peak) * Evaluate(Ease::InOutQuad, (t - out) / back));
  } else {
    EndPunch();
  }
}

void FeedbackPlayer::OnDisable() {
  if (punching_) EndPunch();
}

void FeedbackPlayer::EndPunch() {
  punching_ = false;
  if (Transform* target = punchTarget.Get()) target->SetLocalScale(baseScale_);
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

  if (Transform* target = punchTarget.Get(); target && intensity > 0 && punchScale > 0 && punchDuration > 0 && IsActiveAndEnabled()) {
    // The base is taken only when no punch runs, so quick repeats do not ratchet the scale up.
    if (!punching_) baseScale_ = target->localScale();
    punching_ = true;
    punchFrom_ = target->localScale();
    punchPeak_ = static_cast<Vec3>(baseScale_) * (1.f + punchScale * intensity);
    punchElapsed_ = 0;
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
