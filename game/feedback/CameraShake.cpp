#include "game/feedback/CameraShake.h"

void CameraShake::ShakeCamera() {
  if (bl::Animator* a = CamerShakeAnimator.Get()) a->SetTrigger("CameraShakeTrigger");
}
