#pragma once
// Flashes a model white when it is hit. It sits under a feedback-effects player, which hands it
// every hit; it tints `renderers` through their own flash (the shared materials stay as they
// are). The player's "reduce flashes" choice turns it off; the rest of the hit (the punch, the
// sparks) still plays.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/FeedbackReceiver.h"
#include "platform/render/Renderer.h"

class HitFlash final : public bl::Behaviour, public bl::FeedbackReceiver {
  BL_COMPONENT(HitFlash)

 public:
  std::vector<bl::Ref<bl::Renderer>> renderers;
  bl::Color color{1, 1, 1, 0.75f};  // alpha = strength
  float seconds = 0.1f;

  // Flashes every listed renderer that still exists, unless flashes are reduced.
  void Flash();
  void OnFeedback(const bl::FeedbackHit&) override { Flash(); }

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(renderers);
  }
};
