#pragma once
// Steps the win and lose pages share.
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Image.h"

namespace endpage {

// The picture of the first monster of the spawn list; left as it is (the page's own picture)
// when the list is empty or the monster has none.
void ShowFirstMonster(bl::Image* image);
// The end shot on `camera` (time scale back to 1), framed so that the gunner stays in view
// (EndShotFraming; `fallen` for a gunner lying on the ground), then the monsters sent away, the
// allies stopped and the tutorial's text hidden. Without a camera the battle camera stays live.
void EndShot(bl::VirtualCamera* camera, bool fallen = false);
// Dead monsters of the battle. A monster already destroyed (the dead go a few seconds after
// dying) counts as dead.
int DeadMonsters();

}  // namespace endpage
