#include "game/ui/SettingDialog.h"

#include "game/feedback/Mox_Vibration.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/ui/Image.h"

namespace {
constexpr const char* kVibrationTag = "VIBRATION_ENABLE_TAG";

void ShowOn(bl::Button* button, bl::TextureId sprite) {
  if (!button) return;
  bl::Image* image = dynamic_cast<bl::Image*>(button->targetGraphic.Get());
  if (!image) image = button->gameObject().GetComponent<bl::Image>();
  if (image) image->SetSprite(sprite);
}
}  // namespace

void SettingDialog::SetValues() {
  bl::Ref<SettingDialog> self(this);
  if (bl::Button* button = soundButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self] {
      const bool muted = SoundManager::ChangeActiveState();
      if (self) self->ShowSound(muted);
      if (SaveOrLoadManager::instance) SaveOrLoadManager::instance->SoundMute(muted);
    });
  }
  if (bl::Button* button = vibrationButton.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self] {
      const bool active = Mox_Vibration::ChangeActiveState();
      if (self) self->ShowVibration(active);
      if (SaveOrLoadManager::instance) SaveOrLoadManager::instance->VibrationEnabled(active);
    });
  }
}

void SettingDialog::LoadSetting() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  // A flag never stored reads false from the save store; vibration starts on, so only a stored
  // flag turns it off.
  const bool stored = GameServices::Get().saveStore.HasKey(SaveOrLoadManager::Key(kVibrationTag));
  const bool vibration = !save || !stored || save->VibrationEnabled();
  Mox_Vibration::SetLoadSetting(vibration);
  ShowVibration(vibration);
  const bool muted = save && save->SoundMute();
  ShowSound(muted);
  SoundManager::SetLoadSetting(muted);
}

void SettingDialog::ShowSound(bool muted) { ShowOn(soundButton.Get(), muted ? diactiveSound : activeSound); }

void SettingDialog::ShowVibration(bool active) {
  ShowOn(vibrationButton.Get(), active ? activeVibration : diactiveVibration);
}
