#pragma once
// Base of the widgets that take the pointer (buttons, sliders, scroll bars, the joystick).
//
// A pointer going down is given to the top-most raycast target under it (see Canvas for the
// order); the nearest enabled Selectable on that graphic's object or above it (within its
// canvas) receives it. A target with no Selectable above it, or one that is not interactable,
// consumes the pointer: nothing behind it gets it. The receiver keeps the pointer (drags, the
// release) until it goes up, even when it leaves its rect. One pointer per widget at a time.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace bl {

struct PointerData {
  int pointerId = 0;
  Vec2 pixel{0};  // window pixels, origin top-left
  Vec2 local{0};  // the receiver's layout space (canvas units, y up; where its children lie)
  UiRect rect;    // the receiver's own rect in that space
  bool over = false;  // the receiver is what lies under the pointer now (for moves and release)
};

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  // Tinted by the state colours below; when empty, the Graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Held by a pointer that went down on it.
  bool IsPressed() const { return pointerId_ >= 0; }
  // Interactable, enabled and active: the widget would take a pointer now.
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  // The tint its target graphic is drawn with now.
  Color CurrentTint() const;

  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(targetGraphic);
  }
  // Register with the UI system; subclasses that override these call them first.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable&) = default;  // a copy is not pressed

  // Pointer handlers, called by UiSystem in its early-update step. OnPointerDown returns false to
  // refuse the pointer (it is then consumed and goes nowhere).
  virtual bool OnPointerDown(const PointerData&) { return true; }
  virtual void OnPointerMove(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  // The widget lost its pointer without a release (disabled, deactivated, destroyed).
  virtual void OnPointerCancel() {}
  // Each layout pass, before its children are laid out: place child rects from its state.
  virtual void OnLayout() {}
  // Takes the pointer over its whole rect even without a raycast-target graphic (the joystick).
  virtual bool IsPointerArea() const { return false; }
  NotCopied<bool> pressedOver_;  // pressed and the pointer is over it

 private:
  friend class UiSystem;
  NotCopied<int, -1> pointerId_;
  NotCopied<int32_t, -1> systemIndex_;
  NotCopied<int32_t, -1> layoutIndex_;  // entry in the UI system's receiver list of layoutSerial_
  NotCopied<uint64_t> layoutSerial_;
};

}  // namespace bl
