/*
 * Fires the animator's shake trigger, unless shakes are reduced or no animator is set.
 */
#include "game/feedback/CameraShake.h"

#include "game/flow/ComfortSettings.h"

void CameraShake::ShakeCamera() {
  if (ComfortSettings::Get().reduceShake) return;
  if (bl::Animator* a = CamerShakeAnimator.Get()) a->SetTrigger("CameraShakeTrigger");
}
