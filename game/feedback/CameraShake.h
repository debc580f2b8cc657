#pragma once
// Plays a shake animation on a camera rig through the "CameraShakeTrigger" trigger. A recorded
// animation cannot be played at a quarter of its swing, so with ComfortSettings::reduceShake it
// is not played at all.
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
