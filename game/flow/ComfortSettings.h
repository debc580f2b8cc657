#pragma once
// The player's comfort choices beyond the sound and vibration switches: volume levels, calmer
// feedback, and how the controls and screens sit on the device. One per engine; the settings
// dialog edits it and saves it under keys of its own in the save store, and whatever it affects
// reads the current values (or listens to `changed`) instead of keeping copies.
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

class ComfortSettings final : public bl::EngineSystem {
 public:
  explicit ComfortSettings(bl::Engine&) {}
  static ComfortSettings& Get() { return bl::Engine::Current().System<ComfortSettings>(); }

  float musicVolume = 0.8f;    // 0..1, the ambient loop and music
  float effectsVolume = 1.0f;  // 0..1, every other sound
  bool reduceShake = false;    // camera shake at a quarter of its strength
  bool reduceFlashes = false;  // no white hit flashes or full-screen flashes
  float joystickSize = 1.0f;   // scale of the joystick's ring and knob, 0.75..1.5
  bool leftHanded = false;     // corner buttons mirrored to the other side
  float uiScale = 1.0f;        // scale of every screen's widgets, 0.85..1.25
  float safeMargin = 0.0f;     // part of the screen's height kept clear at top and bottom, 0..0.08

  // Raised after any value changed (by the dialog, or by loading the saved values).
  bl::Event<> changed;
};
