#pragma once
// The monsters' bar: the health as a number, and the damage summed over a quick series of hits
// (a combo, shown as a negative number) while each change follows the previous one within
// maxComboTime seconds. It does not hide itself after ShowTime; only a change to 0 or below hides it.
#include "game/weapons/HealthBar_Base.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class HealthBar_Numeric final : public HealthBar_Base {
  BL_COMPONENT(HealthBar_Numeric)

 public:
  bl::Ref<bl::Text> healthTxt;
  bl::Ref<bl::Text> comboTxt;
  bl::Ref<bl::Animator> animator;  // the one on the bar's own object, set when created
  float maxComboTime = 5;          // seconds

 private:
  bl::NotCopied<float> currentComboTime;  // below 0 once the window has lapsed
  bl::NotCopied<float> comboDamageDealt;

 public:
  void HealthValueChanged(float value, float maxVal) override;

  float ComboDamageDealt() const { return comboDamageDealt; }

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    HealthBar_Base::VisitRefs(v);
    v(healthTxt);
    v(comboTxt);
    v(animator);
  }
};
