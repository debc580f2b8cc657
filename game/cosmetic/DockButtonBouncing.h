#pragma once
// Sets a dock button bouncing on its first frame until StopBouncing (bound in the scene data).
#include "platform/core/Behaviour.h"

class DockButtonBouncing final : public bl::Behaviour {
  BL_COMPONENT(DockButtonBouncing)

 public:
  void Start() override;
  void StopBouncing();
};
