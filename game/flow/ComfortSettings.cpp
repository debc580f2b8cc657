#include "game/flow/ComfortSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "game/flow/GameServices.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ScreenLayout.h"

namespace {
constexpr const char* kTag = "SETTINGS";

std::string Text(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Moves a value that cannot be used aside (never deletes it) and says so.
void SetAside(bl::KeyValueStore& store, std::string_view key, const std::string& problem, const std::string& fallback) {
  // Stays "it" if the store lists no moved value for the key.
  std::string held = "it";
  if (store.Quarantine(key, problem)) {
    const auto moved = store.Quarantined(key);
    if (!moved.empty()) held = moved.back().heldAs;
    bl::Log::Warning(kTag, "saved setting '", key, "' held ", held, ", ", problem, "; using the default ", fallback,
                     " (the old value is kept in ", store.QuarantineLocation(), ")");
  } else {
    bl::Log::Warning(kTag, "saved setting '", key, "' is ", problem, "; using the default ", fallback,
                     " (the value stays where it is)");
  }
}
}  // namespace

ComfortSettings::~ComfortSettings() {
  // The flash switch is process-wide; the next engine starts with flashes as they come.
  bl::Renderer::flashStrength = 1.f;
}

template <class FloatFn, class BoolFn>
void ComfortSettings::ForEachSetting(FloatFn&& onFloat, BoolFn&& onBool) {
  onFloat(kMusicVolumeKey, &Values::musicVolume, 0.f, 1.f);
  onFloat(kEffectsVolumeKey, &Values::effectsVolume, 0.f, 1.f);
  onBool(kReduceShakeKey, &Values::reduceShake);
  onBool(kReduceFlashesKey, &Values::reduceFlashes);
  onFloat(kJoystickSizeKey, &Values::joystickSize, 0.75f, 1.5f);
  onBool(kLeftHandedKey, &Values::leftHanded);
  onFloat(kUiScaleKey, &Values::uiScale, 0.85f, 1.25f);
  onFloat(kSafeMarginKey, &Values::safeMargin, 0.f, 0.08f);
  onBool(kMonoKey, &Values::mono);
  onBool(kFullResolutionKey, &Values::fullResolution);
}

ComfortSettings::Values ComfortSettings::Current() const {
  return {musicVolume, effectsVolume, reduceShake, reduceFlashes, joystickSize, leftHanded, uiScale, safeMargin, mono,
          fullResolution};
}

void ComfortSettings::Take(const Values& v) {
  musicVolume = v.musicVolume;
  effectsVolume = v.effectsVolume;
  reduceShake = v.reduceShake;
  reduceFlashes = v.reduceFlashes;
  joystickSize = v.joystickSize;
  leftHanded = v.leftHanded;
  uiScale = v.uiScale;
  safeMargin = v.safeMargin;
  mono = v.mono;
  fullResolution = v.fullResolution;
}

void ComfortSettings::Load() {
  bl::KeyValueStore& store = GameServices::Get().saveStore;
  const Values defaults;
  Values loaded;
  ForEachSetting(
      [&](std::string_view key, float Values::*field, float lo, float hi) {
        if (!store.HasKey(key)) return;
        // The key exists, so getting the NaN default back means that its value is not readable as
        // a number.
        const float v = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        const std::string fallback = Text(defaults.*field);
        // NaN has to be tested first: it compares false with both bounds and would pass as in
        // range.
        if (std::isnan(v)) SetAside(store, key, "not a number", fallback);
        else if (v < lo || v > hi)
          SetAside(store, key, "outside " + Text(lo) + ".." + Text(hi), fallback);
        else loaded.*field = v;
      },
      [&](std::string_view key, bool Values::*field) {
        if (!store.HasKey(key)) return;
        // Reads twice with opposite defaults: a readable switch gives the same answer both times,
        // an unreadable one gives false and then true.
        const bool asFalse = store.GetBool(key, false);
        if (asFalse != store.GetBool(key, true)) SetAside(store, key, "not a switch", defaults.*field ? "on" : "off");
        else loaded.*field = asFalse;
      });
  saved_ = loaded;
  Take(loaded);
  Apply();
  changed.Invoke();
}

void ComfortSettings::Commit() {
  Values next = Current();
  ForEachSetting(
      [&](std::string_view, float Values::*field, float lo, float hi) {
        float& v = next.*field;
        // Edited values are clamped, not refused: a joystick size of 2 becomes 1.5. Clamping
        // cannot repair NaN, so non-finite values return to the saved one.
        v = std::isfinite(v) ? std::clamp(v, lo, hi) : saved_.*field;
      },
      [](std::string_view, bool Values::*) {});
  // Taken before the comparison, so a corrected field is put back even when nothing is saved:
  // music at 1.4 with 1 saved becomes 1 again, with no write and no event.
  Take(next);
  if (next == saved_) return;
  bl::KeyValueStore& store = GameServices::Get().saveStore;
  ForEachSetting(
      [&](std::string_view key, float Values::*field, float, float) {
        if (next.*field != saved_.*field) store.SetFloat(key, next.*field);
      },
      [&](std::string_view key, bool Values::*field) {
        if (next.*field != saved_.*field) store.SetBool(key, next.*field);
      });
  // Updated before the event, so a listener that calls Commit without further edits finds no
  // difference and returns early.
  saved_ = next;
  Apply();
  changed.Invoke();
}

void ComfortSettings::Apply() const {
  bl::ScreenLayoutValues screen;
  screen.scale = uiScale;
  screen.insetTop = safeMargin;
  screen.insetBottom = safeMargin;
  screen.mirrored = leftHanded;
  screen.joystickScale = joystickSize;
  bl::ScreenLayout::Get().Set(screen);
  bl::Renderer::flashStrength = reduceFlashes ? 0.f : 1.f;
}
