#pragma once
// The settings panel with the sound and vibration switches. Each switch flips its service, shows
// the matching sprite on its button and stores the new state. At start-up the save store has it
// apply the saved switches (LoadSetting): vibration first, then sound.
//
// Vibration on a fresh save: the stored flag is missing, which reads as on (the service starts
// on and the button agrees); a stored flag is applied as stored.
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"

class SettingDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(SettingDialog)

 public:
  static inline bl::Ref<SettingDialog> instance;

 private:
  bl::Ref<bl::Button> soundButton;
  bl::Ref<bl::Button> vibrationButton;
  bl::TextureId activeSound = 0;
  bl::TextureId diactiveSound = 0;
  bl::TextureId activeVibration = 0;
  bl::TextureId diactiveVibration = 0;

 public:
  // Scene data.
  void SetSceneData(bl::Button* sound, bl::Button* vibration, bl::TextureId soundOn, bl::TextureId soundOff,
                    bl::TextureId vibrationOn, bl::TextureId vibrationOff) {
    soundButton = sound;
    vibrationButton = vibration;
    activeSound = soundOn;
    diactiveSound = soundOff;
    activeVibration = vibrationOn;
    diactiveVibration = vibrationOff;
  }

  // Applies the saved sound and vibration settings.
  void LoadSetting();

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Dialog::VisitRefs(v);
    v(soundButton);
    v(vibrationButton);
  }

 private:
  void ShowSound(bool muted);
  void ShowVibration(bool active);
};
