#include "game/feedback/SoundManager.h"
#include "game/ui/LosePage.h"

#include <string>

#include "game/defenders/PlayerControl.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/EndPageSteps.h"
#include "game/ui/UI_Manager.h"

void LosePage::SetValues() {
  endpage::ShowFirstMonster(monsterImg.Get());
  SoundManager::PlayByName("lose");
  // CalculateReward adds to this count, so without the reset a second defeat would be counted on
  // top of the first.
  enemyDieCount = 0;
  EndCutScene();
  CalculateReward();
  if (bl::Button* button = retryBtn.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([] {
      if (UI_Manager::instance) UI_Manager::instance->StartNewLevel();
    });
  }
}

void LosePage::EndCutScene() {
  PlayerControl* player = PlayerControl::instance.Get();
  endGameVirtualCamera = player ? player->virtualCamera.Get() : nullptr;
  if (player && player->characterAnimatorController) player->characterAnimatorController->SetAnimatorTrigger("Die");
  endpage::EndShot(endGameVirtualCamera.Get(), true);
}

void LosePage::CalculateReward() {
  enemyDieCount += endpage::DeadMonsters();
  if (coinCountText) coinCountText->SetText(std::to_string(coinCount));
  if (mosterCountText) mosterCountText->SetText(std::to_string(enemyDieCount));
  if (bl::Text* line = encouragementText.Get()) {
    int total = 0;
    if (GameManager* game = GameManager::instance.Get())
      for (const bl::Ref<Enemy_Base>& entry : game->enemyTemplates)
        if (entry) total += game->GetThisEnemyCount(*entry);
    line->SetText(Encouragement(enemyDieCount, total));
  }
}

std::string LosePage::Encouragement(int beaten, int total) {
  if (total <= 0 || beaten <= 0) return "Every try teaches the way. Upgrade your gunner and go again!";
  // Three quarters, tested in whole numbers: of 10 monsters, 8 beaten gives 32 >= 30 and this
  // line, while 7 gives 28 and the one below.
  if (beaten * 4 >= total * 3)
    return "So close: " + std::to_string(beaten) + " of " + std::to_string(total) + " monsters down. One more try!";
  return "You beat " + std::to_string(beaten) + " of " + std::to_string(total) +
         " monsters. Upgrade your gunner and try again!";
}
