#pragma once
// Plays a shake animation on a camera rig through the "CameraShakeTrigger" trigger.
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class CameraShake final : public bl::Behaviour {
  BL_COMPONENT(CameraShake)

 public:
  bl::Ref<bl::Animator> CamerShakeAnimator;

  void ShakeCamera();
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(CamerShakeAnimator);
  }
};
