#pragma once
// The not-enough-coins warning the shop and the upgrades open. Its reward button adds
// rewardCoins to the saved total (and plays the flying coins) each press, and stays open; the
// close button closes it.
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class WarningDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(WarningDialog)

 public:
  static inline bl::Ref<WarningDialog> instance;
  int rewardCoins = 150;  // scene data (data/economy.json)

 private:
  bl::Ref<bl::Button> watchVideoButton;
  bl::Ref<bl::Button> closeDialogButton;

 public:
  // Scene data.
  void SetSceneData(bl::Button* reward, bl::Button* close) {
    watchVideoButton = reward;
    closeDialogButton = close;
  }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Dialog::VisitRefs(v);
    v(watchVideoButton);
    v(closeDialogButton);
  }
};
