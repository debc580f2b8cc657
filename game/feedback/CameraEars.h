#pragma once
// Keeps the audio listener on a camera's object in step with what the camera shows: the view's
// width (the camera's angle and the screen's shape, which a turned phone changes) sets how far a
// sound pans by its place on screen.
#include "platform/core/Behaviour.h"

class CameraEars final : public bl::Behaviour {
  BL_COMPONENT(CameraEars)

 public:
  void LateUpdate() override;
};
