#include "game/ui/framework/EndPageSteps.h"

#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/EndShotFraming.h"
#include "platform/core/Time.h"

namespace endpage {

void ShowFirstMonster(bl::Image* image) {
  GameManager* game = GameManager::instance.Get();
  if (!image || !game || game->enemyTemplates.empty()) return;
  if (const Enemy_Base* first = game->enemyTemplates.front().Get())
    if (first->monsterImage != 0) image->SetSprite(first->monsterImage);
}

void EndShot(bl::VirtualCamera* camera, bool fallen) {
  GameManager* game = GameManager::instance.Get();
  if (!game) return;
  if (PlayerControl* player = PlayerControl::instance.Get(); camera && player) {
    bl::Transform* subject = camera->lookAt ? camera->lookAt.Get() : &player->transform();
    EndShotFraming::Frame(*camera, *subject, player->transform(), fallen);
  }
  if (camera) game->ChangeVirtualCamera(camera);
  else bl::Time::SetTimeScale(1);
  game->DisableCharacters();
  // The battle is over: its tutorial text would cover the shot. Progress is kept as it was.
  if (TutorialManager* tutorial = game->tutorial.Get()) tutorial->gameObject().SetActive(false);
}

int DeadMonsters() {
  GameManager* game = GameManager::instance.Get();
  if (!game) return 0;
  // Five listed monsters, one gone empty and two no longer alive, give 3.
  int dead = 0;
  for (const bl::Ref<Enemy_Base>& enemy : game->allEnemies)
    if (!enemy || !enemy->isAlive()) ++dead;
  return dead;
}

}  // namespace endpage
