#pragma once
// The player's comfort choices beyond the sound and vibration switches: volume levels, calmer
// feedback, and how the controls and screens sit on the device. One per engine; the settings
// dialog edits it and saves it under keys of its own in the save store, and whatever it affects
// reads the current values (or listens to `changed`) instead of keeping copies.
//
// Saved under "Comfort." keys of the save store (GameServices::saveStore), beside and apart
// from SaveOrLoadManager's keys. Load() runs on the menu's first frame, before anything is
// drawn. A stored value of the wrong type or out of its range is never used and never lost: it
// is moved to the store's quarantine with a log line saying what it held and where it went, and
// the setting takes its default.
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

class ComfortSettings final : public bl::EngineSystem {
 public:
  explicit ComfortSettings(bl::Engine&) {}
  ~ComfortSettings() override;
  static ComfortSettings& Get() { return bl::Engine::Current().System<ComfortSettings>(); }

  float musicVolume = 0.8f;    // 0..1, the ambient loop and music
  float effectsVolume = 1.0f;  // 0..1, every other sound
  bool reduceShake = false;    // camera shake at a quarter of its strength
  bool reduceFlashes = false;  // no white hit flashes or full-screen flashes
  bool mono = false;           // every sound centred: one speaker, or one ear
  float joystickSize = 1.0f;   // scale of the joystick's ring and knob, 0.75..1.5
  bool leftHanded = false;     // corner buttons mirrored to the other side
  float uiScale = 1.0f;        // scale of every screen's widgets, 0.85..1.25
  float safeMargin = 0.0f;     // part of the screen's height kept clear at top and bottom, 0..0.08
  bool fullResolution = false;  // the browser page draws every device pixel (no pixel budget)

  // Raised after any value changed (by the dialog, or by loading the saved values).
  bl::Event<> changed;

  // Reads every saved choice (a missing key is its default), applies them and raises `changed`.
  void Load();
  // After the fields were edited: brings each into its range, saves the ones that differ from
  // what is saved, applies them and raises `changed` (nothing happens when nothing changed).
  void Commit();
  // Hands the values to the engine's UI layout and renderers; Load and Commit call it.
  void Apply() const;
  // What camera shakes are multiplied by: a quarter with reduceShake.
  float ShakeScale() const { return reduceShake ? 0.25f : 1.f; }

  static constexpr std::string_view kMusicVolumeKey = "Comfort.MusicVolume";
  static constexpr std::string_view kEffectsVolumeKey = "Comfort.EffectsVolume";
  static constexpr std::string_view kReduceShakeKey = "Comfort.ReduceShake";
  static constexpr std::string_view kReduceFlashesKey = "Comfort.ReduceFlashes";
  static constexpr std::string_view kJoystickSizeKey = "Comfort.JoystickSize";
  static constexpr std::string_view kLeftHandedKey = "Comfort.LeftHanded";
  static constexpr std::string_view kUiScaleKey = "Comfort.UiScale";
  static constexpr std::string_view kSafeMarginKey = "Comfort.SafeMargin";
  static constexpr std::string_view kMonoKey = "Comfort.Mono";
  static constexpr std::string_view kFullResolutionKey = "Comfort.FullResolution";

 private:
  struct Values {
    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    bool reduceShake = false;
    bool reduceFlashes = false;
    float joystickSize = 1.0f;
    bool leftHanded = false;
    float uiScale = 1.0f;
    float safeMargin = 0.0f;
    bool mono = false;
    bool fullResolution = false;
    bool operator==(const Values&) const = default;
  };
  // Calls fn(key, member, lowest, highest) for each float and fn(key, member) for each bool.
  template <class FloatFn, class BoolFn>
  static void ForEachSetting(FloatFn&& onFloat, BoolFn&& onBool);
  Values Current() const;
  void Take(const Values& v);
  Values saved_;  // what the store holds (a missing key counts as its default)
};
