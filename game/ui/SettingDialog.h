#pragma once
// The dialog for the sound and vibration settings. It registers itself as the instance when its
// scene loads. The save store calls LoadSetting on its first frame; with no switches on the
// dialog, there is nothing for it to apply.
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"

class SettingDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(SettingDialog)

 public:
  static inline bl::Ref<SettingDialog> instance;

  // Applies the saved sound and vibration settings.
  void LoadSetting() {}

  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
};
