/*
 * Use removes the object at once, while Start begins a wait that ends in the same Destroy.
 */
#include "game/weapons/DropItemObj.h"

#include "platform/core/Engine.h"

void DropItemObj::Use() { bl::Destroy(gameObject()); }

void DropItemObj::Start() { StartRoutine(DestroyLater()); }

bl::Routine DropItemObj::DestroyLater() {
  co_await bl::WaitSeconds(destroyTime);
  bl::Destroy(gameObject());
}
