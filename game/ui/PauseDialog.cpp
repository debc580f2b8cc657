/*
 * Stops time when the dialog opens and wires its buttons. Resume closes the dialog, restores the
 * HUD and then switches the object off, while OnDisable sets time running again, so neither
 * listener has to do it.
 */
#include "game/ui/PauseDialog.h"

#include "game/ui/HUDPage.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Time.h"

void PauseDialog::SetValues() {
  bl::Time::SetTimeScale(0);
  bl::Ref<PauseDialog> self(this);
  if (bl::Button* button = resumeBtn.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self] {
      UI_Manager* ui = UI_Manager::instance.Get();
      if (!self || !ui) return;
      ui->CloseDialog(self.Get());
      if (HUDPage* hud = ui->GetPageOfType<HUDPage>()) hud->Countinue();
      // Tested again, as the calls above may have ended the dialog's life.
      if (self) self->gameObject().SetActive(false);
    });
  }
  if (bl::Button* button = restartBtn.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([] {
      if (UI_Manager::instance) UI_Manager::instance->StartNewLevel();
    });
  }
}

void PauseDialog::OnDisable() { bl::Time::SetTimeScale(1); }
