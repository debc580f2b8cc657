#pragma once
// A bar that shows an owner's health in the world, told the new value on every change and shown
// for ShowTime seconds after it. A bar hides by deactivating its own object, so it must sit on a
// child of its owner, never on the owner's root (Awake logs an error when it finds one there).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

class HealthBar_Base : public bl::Behaviour {
 protected:
  bl::NotCopied<float> currentHealth;  // the last health shown

 public:
  float ShowTime = 2;  // seconds
  bool alwaysShown = false;  // never hidden by time, only by a change to 0 or below (the gunner's)

 protected:
  bl::NotCopied<float> currentShowTime;  // seconds of visibility left

 public:
  // The owner's health has just become `value` out of `maxVal` (a maxVal <= 0 shows an empty bar).
  virtual void HealthValueChanged(float value, float maxVal);

  float CurrentHealth() const { return currentHealth; }
  float CurrentShowTime() const { return currentShowTime; }

  // False (with one error line naming the object) when the bar sits on a root object, where
  // hiding it would hide its owner too.
  bool CheckPlacement() const;

  // The shortest plain decimal form ("850", "-150", "2.5"); a zero of either sign reads "0".
  static std::string FormatNumber(float value);

  void Awake() override;
  void Update() override;

 protected:
  HealthBar_Base() = default;
  HealthBar_Base(const HealthBar_Base&) = default;
  // value / maxVal, 0 when maxVal <= 0 or the share is not a number.
  static float Share(float value, float maxVal);
};
