#pragma once
// The phone's vibrator, reached through the native bridge, and the player's vibration switch.
// Static only. The bridge handles are made on first use and kept for the run; the switch starts
// on and afterwards follows the settings dialog.
//
// Calls the phone's vibrator would throw on (a duration of 0 or less, a repeat index outside the
// pattern, an empty pattern) are logged and dropped instead.
#include <array>
#include <cstdint>
#include <span>

#include "platform/services/NativeBridge.h"

class Mox_Vibration {
 public:
  Mox_Vibration() = delete;

  static inline bl::JavaClass hostActivityClass;
  static inline bl::JavaObject currentActivity;
  static inline bl::JavaObject vibrator;

  // The phone has no argument-less pulse: this is a short one of kDefaultPulseMs.
  static void Vibrate();
  static void Vibrate(int64_t milliseconds);
  // `pattern` alternates off and on times in ms; `repeat` is the index to repeat from, -1 for none.
  static void Vibrate(std::span<const int64_t> pattern, int repeat);
  static bool HasVibrator() { return isAndroid(); }
  // Reaches the vibrator whatever the switch.
  static void Cancel();
  // Flips the switch and returns the new state.
  static bool ChangeActiveState();
  static void SetLoadSetting(bool isActive);
  static bool IsActive() { return vibrationActive; }

  // Forgets the handles, so the next use asks the (newly installed) bridge again; the switch is
  // kept. Tests and a bridge swap only.
  static void ResetBridge();

  static constexpr int64_t kDefaultPulseMs = 40;
  // What the battle asks for: a short buzz when the gunner is hit, a longer double one when he
  // falls (off, on, off, on, in ms). Set from feedback.json when the game's content is made.
  static inline int64_t hitMs = 60;
  static inline std::array<int64_t, 4> fallPattern{0, 90, 70, 220};

 private:
  static bool isAndroid() { return true; }
  static void Initialise();
  static inline bool initialised = false;
  static inline bool vibrationActive = true;
};
