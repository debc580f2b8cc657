#pragma once
// Flashes a model white when it is hit and throws its sparks. A feedback-effects player hands it
// every hit; it tints `renderers` through their own flash (the shared materials stay as they
// are) and plays `sparks` where they stand (a monster reports its hits at its feet, so the
// effects keep the place they were given on the body). The player's "reduce flashes" choice
// turns the flash off; the sparks and the player's punch still play.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/FeedbackReceiver.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

class HitFlash final : public bl::Behaviour, public bl::FeedbackReceiver {
  BL_COMPONENT(HitFlash)

 public:
  std::vector<bl::Ref<bl::Renderer>> renderers;
  std::vector<bl::Ref<bl::ParticleEffect>> sparks;
  bl::Color color{1, 1, 1, 0.75f};  // alpha = strength
  float seconds = 0.1f;

  // Flashes every listed renderer that still exists, unless flashes are reduced.
  void Flash();
  void OnFeedback(const bl::FeedbackHit& hit) override;

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(renderers);
    v(sparks);
  }
};
