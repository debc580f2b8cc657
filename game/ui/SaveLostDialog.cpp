#include "game/ui/SaveLostDialog.h"

#include "game/ui/UI_Manager.h"

std::string SaveLostDialog::Message(const std::string& keptAs) {
  return "Your saved game could not be read, so a new one has started: level, coins, skins, upgrades and "
         "settings are back to the start.\nThe damaged save is kept, untouched, as\n" +
         keptAs;
}

void SaveLostDialog::Show(const std::string& keptAs) {
  if (bl::Text* text = messageText.Get()) text->text = Message(keptAs);
  if (UI_Manager::instance) UI_Manager::instance->OpenDialog(this);
}

void SaveLostDialog::SetValues() {
  if (bl::Button* button = okButton.Get()) {
    button->onClick.RemoveAllListeners();
    bl::Ref<SaveLostDialog> self(this);
    button->onClick.AddListener([self] {
      if (self && UI_Manager::instance) UI_Manager::instance->CloseDialog(self.Get());
    });
  }
}
