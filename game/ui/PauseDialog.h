#pragma once
// The dialog that freezes the battle. Here: its registration; the resume and restart buttons come
// with the dialogs' own work.
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"

class PauseDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(PauseDialog)

 public:
  static inline bl::Ref<PauseDialog> instance;

  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
};
