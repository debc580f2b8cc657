#include "game/weapons/HealthBar_Base.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void HealthBar_Base::HealthValueChanged(float value, float /*maxVal*/) {
  currentHealth = value;
  currentShowTime = ShowTime;
  // A value of 0 or below hides the bar at once, whatever time is left.
  gameObject().SetActive(value > 0);
}

void HealthBar_Base::Update() {
  if (alwaysShown) return;
  currentShowTime = currentShowTime - bl::Time::DeltaTime();
  if (currentShowTime < 0) gameObject().SetActive(false);
}

void HealthBar_Base::Awake() { CheckPlacement(); }

bool HealthBar_Base::CheckPlacement() const {
  if (transform().parent()) return true;
  bl::Log::Error("HEALTHBAR", "bar '", gameObject().name(),
                 "' sits on a root object; hiding it would hide its owner: put it on a child object");
  return false;
}

float HealthBar_Base::Share(float value, float maxVal) {
  // Written as a negation so that a NaN maxVal also gives 0; the result is not clamped, so 150 of
  // 100 gives 1.5.
  if (!(maxVal > 0)) return 0;
  const float share = value / maxVal;
  return std::isfinite(share) ? share : 0;
}

std::string HealthBar_Base::FormatNumber(float value) {
  if (value == 0 || std::isnan(value)) return "0";
  char buffer[64];  // fixed notation of the largest float needs 40 characters
#if defined(__cpp_lib_to_chars)
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
#else
  // The shortest fixed form that reads back as the same float, as to_chars gives.
  for (int digits = 0; digits < 10; ++digits) {
    // For 0.75 the tries are "1", "0.8" and "0.75", and only the last reads back equal; if none
    // does, the form with 9 digits stands.
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
#endif
}
