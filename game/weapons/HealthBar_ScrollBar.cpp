/*
 * Sets the handle size, then lets the base version settle visibility.
 */
#include "game/weapons/HealthBar_ScrollBar.h"

void HealthBar_ScrollBar::HealthValueChanged(float value, float maxVal) {
  if (bl::ScrollBar* s = slider.Get()) s->SetSize(Share(value, maxVal));
  HealthBar_Base::HealthValueChanged(value, maxVal);
}
