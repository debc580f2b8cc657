#pragma once
// A plain health read-out: writes the new health as a number into its label.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class EnemyHealth final : public bl::Behaviour {
  BL_COMPONENT(EnemyHealth)

 public:
  bl::Ref<bl::Text> healthTxt;

  void SetHealth(float oldHealth, float newHealth);
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(healthTxt);
  }
};
