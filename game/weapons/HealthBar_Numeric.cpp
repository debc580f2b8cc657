/*
 * Measures each hit against currentHealth, which still holds the previous value until the base
 * call at the end stores the new one. Update replaces the base version and drains only the combo
 * window.
 */
#include "game/weapons/HealthBar_Numeric.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void HealthBar_Numeric::Awake() {
  HealthBar_Base::Awake();
  animator = gameObject().GetComponent<bl::Animator>();
}

void HealthBar_Numeric::Update() { currentComboTime = currentComboTime - bl::Time::DeltaTime(); }

void HealthBar_Numeric::HealthValueChanged(float value, float maxVal) {
  if (value < 0) gameObject().SetActive(false);
  if (bl::Text* combo = comboTxt.Get()) combo->gameObject().SetActive(false);
  if (currentHealth > 0) {
    comboDamageDealt = comboDamageDealt + (currentHealth - value);
    // The change that follows a lapsed window resets the sum: 100 to 90 leaves 0 and no label,
    // then 90 to 70 in time shows "-20".
    if (currentComboTime < 0) {
      comboDamageDealt = 0;
    } else if (currentComboTime > 0) {
      if (bl::Text* combo = comboTxt.Get()) {
        combo->gameObject().SetActive(true);
        combo->SetText(FormatNumber(-comboDamageDealt));
      }
      if (bl::Animator* a = animator.Get()) a->SetTrigger("OpenCombo");
    }
  }
  currentComboTime = maxComboTime;
  if (bl::Text* text = healthTxt.Get()) text->SetText(FormatNumber(value));
  if (bl::Animator* a = animator.Get()) a->SetTrigger("Open");
  HealthBar_Base::HealthValueChanged(value, maxVal);
}
