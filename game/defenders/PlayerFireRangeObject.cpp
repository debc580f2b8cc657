/*
 * Keeps the list the player shoots from. Entering colliders add their monster and leaving ones
 * remove it, and both callbacks first pass the same test of player and battle.
 */
#include "game/defenders/PlayerFireRangeObject.h"

#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"

void PlayerFireRangeObject::Awake() {
  rangeCollider = gameObject().GetComponent<bl::SphereCollider>();
  inSightEnemies.clear();
  player = gameObject().GetComponentInParent<PlayerControl>();
}

bool PlayerFireRangeObject::Listening() const {
  const PlayerControl* p = player.Get();
  const GameManager* game = GameManager::instance.Get();
  return p && p->Health() > 0 && game && game->GameStarted;
}

void PlayerFireRangeObject::OnTriggerEnter(bl::Collider& other) {
  if (!Listening()) return;
  if (Enemy_Base* enemy = other.gameObject().GetComponent<Enemy_Base>(); enemy && enemy->isAlive())
    inSightEnemies.emplace_back(enemy);
}

void PlayerFireRangeObject::OnTriggerExit(bl::Collider& other) {
  if (!Listening()) return;
  const Enemy_Base* enemy = other.gameObject().GetComponent<Enemy_Base>();
  if (!enemy) return;
  // Removes the first match and stops, so a monster listed twice through two colliders stays a
  // target until its second collider leaves too.
  for (auto it = inSightEnemies.begin(); it != inSightEnemies.end(); ++it)
    if (*it == enemy) {
      inSightEnemies.erase(it);
      return;
    }
}
