#pragma once
// Plays a button's press, release and click animations; bound to the button's events.
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class ButtonState final : public bl::Behaviour {
  BL_COMPONENT(ButtonState)

 public:
  bl::Ref<bl::Animator> buttonAnimator;
  bool bounce = false;

  void OnButtonPressed();
  void OnButtonRelease();
  void OnButtonClick();
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(buttonAnimator);
  }
};
