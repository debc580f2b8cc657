/*
 * Sends vibration requests to Android's vibrator service. A request passes the switch, then any
 * argument checks, then Initialise, so a dropped one never touches the bridge. Initialise fills
 * the shared handles that the calls rely on, and ResetBridge empties them.
 */
#include "game/feedback/Mox_Vibration.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace {
constexpr const char* kTag = "VIBRATION";
}  // namespace

void Mox_Vibration::Initialise() {
  if (initialised) return;
  // Set before the lookups, so they run once whatever they return, until ResetBridge clears the
  // flag.
  initialised = true;
  bl::NativeBridge& bridge = bl::NativeBridge::Get();
  hostActivityClass = bridge.FindClass(bl::kHostActivityClass);
  currentActivity = bridge.GetStaticObjectField(hostActivityClass, "currentActivity");
  const bl::JavaValue service[] = {std::string("vibrator")};
  vibrator = bridge.CallObjectMethod(currentActivity, "getSystemService", service);
}

void Mox_Vibration::ResetBridge() {
  initialised = false;
  hostActivityClass = {};
  currentActivity = {};
  vibrator = {};
}

void Mox_Vibration::Vibrate() {
  if (!vibrationActive) return;
  Initialise();
  const bl::JavaValue args[] = {kDefaultPulseMs};
  bl::NativeBridge::Get().CallVoidMethod(vibrator, "vibrate", args);
}

void Mox_Vibration::Vibrate(int64_t milliseconds) {
  if (!vibrationActive) return;
  if (milliseconds <= 0) {
    bl::Log::Warning(kTag, "vibration of ", milliseconds, " ms ignored: the duration must be positive");
    return;
  }
  Initialise();
  bl::Log::Info(kTag, "Vibrate for ", milliseconds, " ms!!");
  const bl::JavaValue args[] = {milliseconds};
  bl::NativeBridge::Get().CallVoidMethod(vibrator, "vibrate", args);
}

void Mox_Vibration::Vibrate(std::span<const int64_t> pattern, int repeat) {
  if (!vibrationActive) return;
  if (pattern.empty()) {
    bl::Log::Warning(kTag, "vibration pattern ignored: it is empty");
    return;
  }
  // A pattern of 4 entries accepts -1 to 3 and refuses 4. The size is cast to int because
  // comparing -1 with an unsigned size would turn it into a huge number.
  if (repeat < -1 || repeat >= static_cast<int>(pattern.size())) {
    bl::Log::Warning(kTag, "vibration pattern ignored: repeat index ", repeat, " is outside the pattern of ",
                     pattern.size(), " (use -1 for no repeat)");
    return;
  }
  // Zero is allowed: {0, 200} has no initial wait and vibrates for 200 ms.
  if (std::any_of(pattern.begin(), pattern.end(), [](int64_t ms) { return ms < 0; })) {
    bl::Log::Warning(kTag, "vibration pattern ignored: it holds a negative duration");
    return;
  }
  Initialise();
  bl::Log::Info(kTag, "Vibrate in ", repeat, " times!!");
  // Android's overload takes a long array and an int, hence the 64-bit vector and the 32-bit cast.
  const bl::JavaValue args[] = {std::vector<int64_t>(pattern.begin(), pattern.end()), static_cast<int32_t>(repeat)};
  bl::NativeBridge::Get().CallVoidMethod(vibrator, "vibrate", args);
}

void Mox_Vibration::Cancel() {
  // Skipping the switch lets a repeating pattern be stopped after the player has turned vibration
  // off.
  Initialise();
  bl::NativeBridge::Get().CallVoidMethod(vibrator, "cancel", {});
}

bool Mox_Vibration::ChangeActiveState() {
  vibrationActive = !vibrationActive;
  return vibrationActive;
}

void Mox_Vibration::SetLoadSetting(bool isActive) { vibrationActive = isActive; }
