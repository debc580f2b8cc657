/*
 * Rates the battle from the state of the walls and the gunner at the moment the object is enabled,
 * then tints the star images by their place in the list.
 */
#include "game/ui/WinStars.h"

#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/flow/GameManager.h"

int WinStars::Earned(bool everyWallStands, float gunnerHealthShare) {
  // With a fallen wall and 0.75 of the health left, this gives 1 + 0 + 1 = 2.
  return 1 + (everyWallStands ? 1 : 0) + (gunnerHealthShare >= 0.5f ? 1 : 0);
}

int WinStars::EarnedNow() {
  // A wall reference that has gone empty counts as fallen; an empty wall list keeps the star.
  bool walls = true;
  if (const GameManager* game = GameManager::instance.Get())
    for (const bl::Ref<Wall_Base>& wall : game->allWalls)
      if (!wall || !wall->isAlive()) walls = false;
  float share = 1;
  if (const PlayerControl* player = PlayerControl::instance.Get())
    share = player->maxHealth > 0 ? static_cast<float>(player->Health()) / static_cast<float>(player->maxHealth) : 1.f;
  return Earned(walls, share);
}

void WinStars::OnEnable() {
  shown_ = EarnedNow();
  for (size_t i = 0; i < stars.size(); ++i)
    if (bl::Image* star = stars[i].Get()) star->color = static_cast<int>(i) < shown_ ? earnedColor : missingColor;
}
