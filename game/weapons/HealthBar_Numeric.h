#pragma once
// The monsters' bar: the health as a number and, above it, one damage number that sums every hit
// of the running series (a combo, shown negative from the first hit, popping as it grows) while
// each hit follows the previous one within maxComboTime seconds. Once hits stop for that long the
// bar hides and the next hit starts a new sum; a change to 0 or below hides it at once.
//
// However many monsters are under fire, at most maxShownAtOnce bars show: a newly hit monster's
// bar takes the place of the one hit longest ago. The count is shared by every numeric bar.
#include <cstdint>

#include "game/weapons/HealthBar_Base.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class HealthBar_Numeric final : public HealthBar_Base {
  BL_COMPONENT(HealthBar_Numeric)

 public:
  static constexpr int kMaxShownCap = 16;  // room kept for maxShownAtOnce

  bl::Ref<bl::Text> healthTxt;
  bl::Ref<bl::Text> comboTxt;
  bl::Ref<bl::Animator> animator;  // the one on the bar's own object, set when created
  float maxComboTime = 5;          // seconds of quiet that end a series
  bool showHealth = true;          // false: the damage number alone, one number a monster
  static inline int maxShownAtOnce = 5;  // 1..kMaxShownCap

 private:
  bl::NotCopied<float> currentComboTime;  // below 0 once the window has lapsed
  bl::NotCopied<float> comboDamageDealt;

 public:
  void HealthValueChanged(float value, float maxVal) override;

  float ComboDamageDealt() const { return comboDamageDealt; }
  // Numeric bars showing now, over every loaded scene.
  static int ShownCount();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    HealthBar_Base::VisitRefs(v);
    v(healthTxt);
    v(comboTxt);
    v(animator);
  }

 private:
  void TakeAPlace();
  void Hide();
};
