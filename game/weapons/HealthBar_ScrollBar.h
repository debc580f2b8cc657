#pragma once
// A bar that shows value / maxVal as a scroll bar's handle size.
#include "game/weapons/HealthBar_Base.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollBar.h"

class HealthBar_ScrollBar final : public HealthBar_Base {
  BL_COMPONENT(HealthBar_ScrollBar)

 public:
  bl::Ref<bl::ScrollBar> slider;

  void HealthValueChanged(float value, float maxVal) override;
  void VisitRefs(bl::RefVisitor& v) override {
    HealthBar_Base::VisitRefs(v);
    v(slider);
  }
};
