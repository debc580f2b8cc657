/*
 * Sets the slider value, then lets the base version settle visibility.
 */
#include "game/weapons/HealthBar_Slider.h"

void HealthBar_Slider::HealthValueChanged(float value, float maxVal) {
  if (bl::Slider* s = slider.Get()) s->SetValue(Share(value, maxVal));
  HealthBar_Base::HealthValueChanged(value, maxVal);
}
