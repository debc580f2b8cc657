#include "game/ui/MenuPage.h"

#include "game/ui/UI_Manager.h"
#include "platform/core/Time.h"

void MenuPage::SetValues() {
  bl::Time::SetTimeScale(1);  // the game may come back from a paused battle
  if (startButton) {
    startButton->onClick.RemoveAllListeners();
    startButton->onClick.AddListener([] {
      if (UI_Manager::instance) UI_Manager::instance->StartGame();
    });
  }
}
