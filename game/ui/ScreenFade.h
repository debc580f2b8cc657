#pragma once
// A full-screen colour over every canvas that hides the switch between the menu and a level:
// Cover brings it up, Reveal lets whatever is underneath fade in. The switch itself keeps its
// own timing; the fade only dresses it. It runs on unscaled time, so it plays while the battle
// is paused, and a long frame (a scene load) advances it by at most kLongestStep, so the reveal
// is seen instead of skipped. The picture never takes the pointer and is switched off while
// clear.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class ScreenFade final : public bl::Behaviour {
  BL_COMPONENT(ScreenFade)

 public:
  static inline bl::Ref<ScreenFade> instance;
  static constexpr float kLongestStep = 1.f / 30;

  bl::Ref<bl::Image> image;  // scene data: stretched over a canvas drawn above the others
  bl::Color color{0.06f, 0.08f, 0.14f, 1};
  float revealSeconds = 0.45f;

  // Sets the cover to `alpha` (0 clear .. 1 opaque) at once and holds it there.
  void Show(float alpha);
  // Fades from the current cover to clear over revealSeconds (eased out).
  void Reveal();
  // The shown share of the colour, 0..1.
  float Alpha() const { return alpha_; }
  bool Revealing() const { return revealing_; }

  // Both steps above with the scene's fade, when there is one.
  static void ShowIfAny(float alpha) {
    if (instance) instance->Show(alpha);
  }
  static void RevealIfAny() {
    if (instance) instance->Reveal();
  }

  void Awake() override;
  void Start() override { Apply(); }
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(image);
  }

 private:
  void Apply();
  bl::NotCopied<float> alpha_;
  bl::NotCopied<float> revealFrom_;
  bl::NotCopied<float> revealTime_;
  bl::NotCopied<bool> revealing_;
};
