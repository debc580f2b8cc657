#pragma once
// A button: onClick fires when a pointer that went down on it goes up over it, if it is still
// interactable and active then. onPress fires when a pointer goes down on it (interactable);
// onRelease when that pointer goes up, wherever it is then, and also when the button loses the
// pointer without a release (turned off or destroyed while held), so every press is followed by
// exactly one release. The order on a tap: onPress; later onRelease, then onClick. While pressed
// and over it, its target graphic takes pressedColor; when not interactable, disabledColor.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace bl {

class Button : public Selectable {
  BL_COMPONENT(Button)

 public:
  Event<> onClick;
  Event<> onPress;
  Event<> onRelease;

  void VisitRefs(RefVisitor& v) override {
    Selectable::VisitRefs(v);
    v(onClick);
    v(onPress);
    v(onRelease);
  }

 protected:
  bool OnPointerDown(const PointerData& p) override;
  void OnPointerMove(const PointerData& p) override;
  void OnPointerUp(const PointerData& p) override;
  void OnPointerCancel() override;
};

}  // namespace bl
