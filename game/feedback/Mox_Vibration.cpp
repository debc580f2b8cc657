#include "game/feedback/Mox_Vibration.h"

void Mox_Vibration::Initialise() { initialised = true; }
void Mox_Vibration::ResetBridge() { initialised = false; }
void Mox_Vibration::Vibrate() {}
void Mox_Vibration::Vibrate(int64_t) {}
void Mox_Vibration::Vibrate(std::span<const int64_t>, int) {}
void Mox_Vibration::Cancel() {}
bool Mox_Vibration::ChangeActiveState() { return vibrationActive = !vibrationActive; }
void Mox_Vibration::SetLoadSetting(bool isActive) { vibrationActive = isActive; }
