#pragma once
// Removes its object once `deathtimer` seconds of scaled time have passed since it started counting.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

class destroyMe final : public bl::Behaviour {
  BL_COMPONENT(destroyMe)

 private:
  bl::NotCopied<float> timer;  // seconds counted so far

 public:
  float deathtimer = 10;  // seconds

  void SetDeathTimer(float time) { deathtimer = time; }
  void Update() override;
};
