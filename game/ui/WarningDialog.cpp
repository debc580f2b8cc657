#include "game/ui/WarningDialog.h"

#include "game/ui/CoinBar_Item.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/UI_Manager.h"

void WarningDialog::SetValues() {
  if (bl::Button* button = watchVideoButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([amount = rewardCoins] {
      AddCoins(amount);
      UI_Manager* ui = UI_Manager::instance.Get();
      if (!ui) return;
      if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
      if (Coin_Element* flight = ui->GetItemOfType<Coin_Element>()) flight->SetValues();
    });
  }
  if (bl::Button* button = closeDialogButton.Get()) {
    button->onClick.RemoveAllListeners();
    bl::Ref<WarningDialog> self(this);
    button->onClick.AddListener([self] {
      if (self && UI_Manager::instance) UI_Manager::instance->CloseDialog(self.Get());
    });
  }
}
