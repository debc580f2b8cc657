#pragma once
// An overlay that gives way to the gunner: while he (his rect on screen, GunnerOnScreen.h) and
// its rect overlap, its graphics fade to `fadedAlpha` of their own
// alpha, and come back when he leaves, eased over `fadeSeconds` of unscaled time. Overlays that
// stand over the field (the tutorial's panel, the power-up sign) carry it, so none ever hides
// him. The graphics are those under it when it wakes; nothing is allocated after that.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

class GunnerClear final : public bl::Behaviour {
  BL_COMPONENT(GunnerClear)

 public:
  float fadedAlpha = 0.15f;  // share of each graphic's alpha while the gunner is under it
  float fadeSeconds = 0.2f;
  float gunnerHeight = 1.9f;  // world units from his feet to the top of his head

  // Whether the gunner is under the overlay now, and how much of it shows (1 in full).
  bool Covering() const { return covering_; }
  float Shown() const { return shown_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Part {
    bl::Ref<bl::Graphic> graphic;
    float alpha = 1;
    void VisitRefs(bl::RefVisitor& v) { v(graphic); }
  };
  bool GunnerInside() const;
  void Show(float share);
  bl::NotCopied<std::vector<Part>> parts_;
  bl::NotCopied<float, 1> shown_;
  bl::NotCopied<bool> covering_;
};
