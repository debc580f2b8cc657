#pragma once
// The dialog that freezes the battle. It registers itself as the instance when its scene loads and
// has no buttons of its own.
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
