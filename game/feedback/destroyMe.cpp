/*
 * Counts frame time; a limit of zero or less removes the object on its first update.
 */
#include "game/feedback/destroyMe.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void destroyMe::Update() {
  timer = timer + bl::Time::DeltaTime();
  if (deathtimer <= timer) bl::Destroy(gameObject());
}
