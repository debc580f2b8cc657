#pragma once
// A button: onClick fires when a pointer that went down on it goes up over it, if it is still
// interactable and active then. While pressed and over it, its target graphic takes pressedColor;
// when not interactable, disabledColor.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace bl {

class Button : public Selectable {
  BL_COMPONENT(Button)

 public:
  Event<> onClick;

  void VisitRefs(RefVisitor& v) override {
    Selectable::VisitRefs(v);
    v(onClick);
  }

 protected:
  bool OnPointerDown(const PointerData& p) override;
  void OnPointerMove(const PointerData& p) override;
  void OnPointerUp(const PointerData& p) override;
  void OnPointerCancel() override { pressedOver_ = false; }
};

}  // namespace bl
