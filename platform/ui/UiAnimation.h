#pragma once
// Shows an animator's UI curves on a widget. After the animators advanced (LateUpdate), it
// samples the curves (AnimatorState::ui) of the animator's current state at its state time and
// applies them; when the animator enters a state with a cross-fade, the values fade from what
// was shown at that moment (a fade interrupting a fade does not jump). It applies them:
// the scale multiplies the object's rect scale about its pivot (children, layout and pointer
// hits included), the colour multiplies the target graphic's colour when drawn. Neither touches
// the Transform's scale or Graphic::color, so tweens and game code that set those keep working.
// A state without a scale (colour) curve shows scale 1 (white). Turned off, the widget shows
// neither.
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

namespace bl {

class UiAnimation final : public Behaviour {
  BL_COMPONENT(UiAnimation)

 public:
  // Empty: the Animator on this object.
  Ref<Animator> animator;
  // Takes the colour; empty: the graphic on this object.
  Ref<Graphic> target;

  // What was applied at the last sample.
  Vec2 CurrentScale() const { return applied_->scale; }
  Color CurrentTint() const { return applied_->tint; }
  // Samples and applies now (LateUpdate does it every frame).
  void Apply();

  void LateUpdate() override { Apply(); }
  void OnDisable() override;
  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(animator);
    v(target);
  }

 private:
  struct Applied {
    Vec2 scale{1.f};
    Color tint{1, 1, 1, 1};
    // Shown when the current state was entered; faded out by the animator's blend weight.
    Vec2 fromScale{1.f};
    Color fromTint{1, 1, 1, 1};
    uint32_t serial = 0;
    bool seen = false;
  };
  NotCopied<Applied> applied_;
};

// Makes `object` animated by a UI graph: adds an Animator when it has none (on unscaled time, so
// it plays while the game is paused) with `graph` (the stock graph when null) and a UiAnimation.
// Returns the animator, ready for SetTrigger.
Animator& AddUiAnimation(GameObject& object, AnimatorControllerPtr graph = nullptr);

}  // namespace bl
