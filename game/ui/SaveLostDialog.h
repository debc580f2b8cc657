#pragma once
// Tells the player that the save found at start could not be read: a fresh one started, so the
// level, coins, skins, upgrades and settings are back to their start, and the damaged file is
// kept beside the new one under the name shown. Opened once, over the main menu, when the save
// store moved a damaged file aside; OK closes it.
#include <string>

#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class SaveLostDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(SaveLostDialog)

 public:
  static inline bl::Ref<SaveLostDialog> instance;

  // What the dialog says about a save kept as `keptAs` (a file name).
  static std::string Message(const std::string& keptAs);

  // Scene data.
  void SetSceneData(bl::Button* ok, bl::Text* message) {
    okButton = ok;
    messageText = message;
  }
  // Writes the message for `keptAs` and opens the dialog.
  void Show(const std::string& keptAs);
  const bl::Text* MessageText() const { return messageText.Get(); }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Dialog::VisitRefs(v);
    v(okButton);
    v(messageText);
  }

 private:
  bl::Ref<bl::Button> okButton;
  bl::Ref<bl::Text> messageText;
};
