#include "game/defenders/PlayerFireRangeObject.h"

#include "game/defenders/PlayerControl.h"

void PlayerFireRangeObject::Awake() {}
void PlayerFireRangeObject::OnTriggerEnter(bl::Collider&) {}
void PlayerFireRangeObject::OnTriggerExit(bl::Collider&) {}
bool PlayerFireRangeObject::Listening() const { return false; }
