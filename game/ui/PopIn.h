#pragma once
// Pops its widget in each time it becomes active (or on Play): hidden for `delay`, then scaled
// from `from` to full size over `duration` with an overshoot. Unscaled time, so it plays over a
// paused or slowed battle. It owns the object's local scale while it plays and leaves it at 1.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

class PopIn final : public bl::Behaviour {
  BL_COMPONENT(PopIn)

 public:
  float delay = 0;
  float duration = 0.45f;
  float from = 0.3f;

  // Starts the pop again from the beginning.
  void Play();
  bool Playing() const { return playing_; }

  void OnEnable() override { Play(); }
  void Update() override;

 private:
  void ScaleTo(float s);
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<bool> playing_;
};
