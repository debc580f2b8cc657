#pragma once
// Keeps a panel that takes no pointer (the tutorial's) off the gunner: while his body or the
// bar at his feet would be under it on screen, the panel moves by `shift` (canvas units; a
// landscape window has room beside the field, so `landscapeShift` there, away from the stick's
// side: mirrored for a left-handed player) and comes back once he is clear of its usual place.
// The step is cut short where it would take the panel past the window's edge (a large UI size).
// Looked at every frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

class DodgeTheGunner final : public bl::Behaviour {
  BL_COMPONENT(DodgeTheGunner)

 public:
  bl::Ref<bl::RectTransform> panel;  // its own when absent
  bl::Vec2 shift{0, 700};            // canvas units, up the screen
  bl::Vec2 landscapeShift{-475, 0};  // in a landscape window: aside, where the field's edge is
  float margin = 40;                 // pixels kept between him and the panel

  bool Dodging() const { return dodging_; }

  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(panel);
  }

 private:
  // Where the panel goes from home_ (anchored units): the shift, kept inside the window.
  bl::Vec2 Away(bl::RectTransform& rect) const;
  bl::NotCopied<bool> dodging_;
  bl::NotCopied<bl::Vec2> home_;  // the panel's own place, as its layout last left it
  bl::NotCopied<bl::Vec2> away_;  // the step taken from it while dodging
};
