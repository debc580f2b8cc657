#include "game/feedback/SoundManager.h"
#include "game/ui/WinPage.h"

#include <string>

#include "game/defenders/PlayerControl.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/framework/EndPageSteps.h"
#include "game/ui/UI_Manager.h"

void WinPage::SetValues() {
  GameManager* game = GameManager::instance.Get();
  endpage::ShowFirstMonster(monsterImage.Get());
  if (!advanced || advancedFor.Get() != game) {
    advanced = true;
    advancedFor = bl::Ref<GameManager>(game);
    // At the top level the run stays there: one more would not fit.
    if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
      if (const int level = save->CurrentLevel(); level < SaveOrLoadManager::kMaxLevel) save->CurrentLevel(level + 1);
  }
  SoundManager::PlayByName("win");
  enemyDieCount = 0;
  EndCutScene();
  CalculateReward();
  if (bl::Button* button = nextLevelBtn.Get()) {
    button->onClick.RemoveAllListeners();
    bl::Ref<WinPage> self(this);
    button->onClick.AddListener([self] {
      if (self) self->NextLevel();
    });
  }
}

void WinPage::EndCutScene() {
  PlayerControl* player = PlayerControl::instance.Get();
  endGameVirtualCamera = player ? player->virtualCamera.Get() : nullptr;
  if (player && player->characterAnimatorController) player->characterAnimatorController->Dance();
  endpage::EndShot(endGameVirtualCamera.Get());
}

void WinPage::CalculateReward() {
  enemyDieCount += endpage::DeadMonsters();
  if (coinCountText) coinCountText->SetText(std::to_string(coinCount));
  if (mosterCountText) mosterCountText->SetText(std::to_string(enemyDieCount));
}

void WinPage::NextLevel() {
  UI_Manager* ui = UI_Manager::instance.Get();
  if (ui) ui->StartNewLevel();
  AddCoins(nextLevelBonus);
  if (ui)
    if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
}
