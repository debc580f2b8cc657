/*
 * Writes the health through HealthBar_Base::FormatNumber and does nothing without a label.
 */
#include "game/weapons/EnemyHealth.h"

#include "game/weapons/HealthBar_Base.h"

void EnemyHealth::SetHealth(float /*oldHealth*/, float newHealth) {
  if (bl::Text* text = healthTxt.Get()) text->SetText(HealthBar_Base::FormatNumber(newHealth));
}
