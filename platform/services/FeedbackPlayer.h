#pragma once
// A feedback-effects player: Play(position, intensity) gives a short scale punch to its target
// (grow by punchScale x intensity and settle back over punchDuration seconds of scaled time,
// driven by the player's own Update so a hit allocates nothing) and
// hands a FeedbackHit to its receivers - particle effects burst at the position, renderers
// flash. Receivers are the listed `receivers`, or, when the list is empty, every
// FeedbackReceiver behaviour that is on, on this object or its descendants, at the time of the
// play (so a player on its own child object with a burst under it needs no wiring). Intensity
// is clamped to [0, 10]; NaN counts as 0 (one log line). Receivers live in the render module
// (particle effects, renderers); the player reaches them through the header-only interface.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

namespace bl {

class FeedbackPlayer final : public Behaviour {
  BL_COMPONENT(FeedbackPlayer)

 public:
  Ref<Transform> punchTarget;  // empty = nothing punches
  float punchScale = 0.2f;     // relative growth at intensity 1
  float punchDuration = 0.18f;
  Color flashColor{1, 1, 1, 0.8f};
  float flashDuration = 0.12f;
  std::vector<Ref<Behaviour>> receivers;

  void Play(const Vec3& position, float intensity = 1.f);
  int playCount() const { return plays_; }

  void Awake() override;
  void Update() override;
  // An object switched off mid-punch comes back at its own size.
  void OnDisable() override;
  void VisitRefs(RefVisitor& v) override;

 private:
  void EndPunch();
  NotCopied<Vec3, 1> baseScale_;
  NotCopied<Vec3, 1> punchFrom_;
  NotCopied<Vec3, 1> punchPeak_;
  NotCopied<float> punchElapsed_;
  NotCopied<bool> punching_;
  NotCopied<bool> reportedBadIntensity_;
  NotCopied<int> plays_;
  NotCopied<std::vector<Behaviour*>> scratch_;
};

}  // namespace bl
