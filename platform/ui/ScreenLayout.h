#pragma once
// How the UI sits on this device's screen, for the player's comfort: one per engine, set by the
// game from its settings and read by the UI at every layout pass.
//   scale        multiplies every canvas's scale factor (Canvas::ScaleFor), so widgets grow or
//                shrink on screen and a screen canvas holds fewer or more canvas units;
//   insetTop,    shares of the window's height kept clear at the top and bottom (notches, round
//   insetBottom  corners): a screen canvas's root rect starts and ends that far in. Graphics
//                that cover the whole root rect (full-screen backdrops) still draw, and take the
//                pointer, to the window's edges;
//   mirrored     left-handed play: MirrorWithHand widgets and the floating joystick's resting
//                spot move to the other side;
//   joystickScale  size of every floating joystick's ring and knob, and with it its radius.
// Values out of range are clamped on Set (scale 0.5..2, insets 0..0.25 each, joystickScale
// 0.5..2); NaN keeps the old value. `changed` is raised after a Set that changed something.
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace bl {

struct ScreenLayoutValues {
  float scale = 1.f;
  float insetTop = 0.f;
  float insetBottom = 0.f;
  bool mirrored = false;
  float joystickScale = 1.f;
  bool operator==(const ScreenLayoutValues&) const = default;
};

class ScreenLayout final : public EngineSystem {
 public:
  explicit ScreenLayout(Engine&) {}
  static ScreenLayout& Get() { return Engine::Current().System<ScreenLayout>(); }
  // The current engine's values, or the defaults when there is no engine or nothing was set
  // (read on every layout pass without making the system).
  static ScreenLayoutValues Current();

  const ScreenLayoutValues& values() const { return values_; }
  void Set(const ScreenLayoutValues& values);

  Event<> changed;

 private:
  ScreenLayoutValues values_;
};

}  // namespace bl
