#pragma once
// The dialog with the sound and vibration switches. Here: its registration and the call the save
// store makes on its first frame; the switches come with the dialogs' own work.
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
