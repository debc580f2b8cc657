#pragma once
// Plays a button's press and release animations on the animator of its own object, looked up
// each time the object becomes active; bound to the button's events.
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

class ButtonAnimationContoller final : public bl::Behaviour {
  BL_COMPONENT(ButtonAnimationContoller)

  bl::NotCopied<bl::Ref<bl::Animator>> buttonAnimator;

 public:
  void OnEnable() override;
  void OnButtonPressed();
  void OnButtonRelease();
};
