#pragma once
// Components that react when a feedback-effects player plays (a particle burst, a renderer's
// flash). Header only, so players in other modules can call it without linking this one.
#include "platform/core/Math.h"

namespace bl {

struct FeedbackHit {
  Vec3 position{0};          // world point the feedback is played at
  float intensity = 1.f;     // >= 0; 1 = the designed strength
  Color flashColor{1, 1, 1, 1};
  float flashDuration = 0.1f;  // seconds of scaled time
};

class FeedbackReceiver {
 public:
  virtual ~FeedbackReceiver() = default;
  virtual void OnFeedback(const FeedbackHit& hit) = 0;
};

}  // namespace bl
