#include "game/weapons/DamageInRange.h"

void DamageInRange::DamageDealt(float) {}
void DamageInRange::ReleaseTheDamage() {}
void DamageInRange::Awake() { enemiesInRange->clear(); }
void DamageInRange::OnTriggerEnter(bl::Collider&) {}
void DamageInRange::OnTriggerExit(bl::Collider&) {}
bool DamageInRange::Listening() const { return false; }
