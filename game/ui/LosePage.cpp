#include "game/feedback/SoundManager.h"
#include "game/ui/LosePage.h"

#include <string>

#include "game/defenders/PlayerControl.h"
#include "game/ui/framework/EndPageSteps.h"
#include "game/ui/UI_Manager.h"

void LosePage::SetValues() {
  endpage::ShowFirstMonster(monsterImg.Get());
  SoundManager::PlayByName("lose");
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
  endpage::EndShot(endGameVirtualCamera.Get());
}

void LosePage::CalculateReward() {
  enemyDieCount += endpage::DeadMonsters();
  if (coinCountText) coinCountText->SetText(std::to_string(coinCount));
  if (mosterCountText) mosterCountText->SetText(std::to_string(enemyDieCount));
}
