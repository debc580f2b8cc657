#pragma once
// Idle life for a model: its target swells and settles like a slow breath, on scaled time (a
// paused battle holds its breath). Each copy starts at its own point of the cycle, taken from
// where it stands when it starts, so a crowd does not breathe in step.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

class Breathing final : public bl::Behaviour {
  BL_COMPONENT(Breathing)

 public:
  bl::Ref<bl::Transform> target;  // empty: this object's own transform
  float amount = 0.05f;           // relative growth at the top of a breath
  float rate = 0.8f;              // breaths per second

  // Relative growth now (0 at rest).
  float Swell() const;

  void Start() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(target);
  }

 private:
  bl::Transform* Target();
  bl::NotCopied<bl::Vec3, 1> rest_;
  bl::NotCopied<float> phase_;  // cycles
  bl::NotCopied<bool> started_;
};
