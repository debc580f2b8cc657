#pragma once
// A bar that shows value / maxVal as a slider's value.
#include "game/weapons/HealthBar_Base.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

class HealthBar_Slider final : public HealthBar_Base {
  BL_COMPONENT(HealthBar_Slider)

 public:
  bl::Ref<bl::Slider> slider;

  void HealthValueChanged(float value, float maxVal) override;
  void VisitRefs(bl::RefVisitor& v) override {
    HealthBar_Base::VisitRefs(v);
    v(slider);
  }
};
