#pragma once
// Scale and colour curves of a UI clip. A UI animator state carries them (AnimatorState::ui);
// UiAnimation samples the current state's curves at its state time and applies them to a
// widget: the scale multiplies the rect's scale about its pivot, the colour multiplies the
// target graphic's colour. Keys are (seconds into the clip, value), kept in time order; before
// the first key the first value holds, after the last the last one. Between keys the value eases
// (smoothstep) or moves linearly. An empty curve means "no change" (scale 1, colour white).
#include <vector>

#include "platform/core/Math.h"

namespace bl {

struct ScaleKey {
  float time = 0.f;
  Vec2 scale{1.f};
};

struct ColorKey {
  float time = 0.f;
  Color color{1, 1, 1, 1};
};

enum class CurveEase : uint8_t { Linear, Smooth };

struct UiClipCurves {
  std::vector<ScaleKey> scale;
  std::vector<ColorKey> color;
  CurveEase ease = CurveEase::Smooth;

  bool HasScale() const { return !scale.empty(); }
  bool HasColor() const { return !color.empty(); }
  // Adds a key, keeping time order (a key at an existing time replaces it). Returns *this.
  UiClipCurves& Scale(float time, float uniform) { return Scale(time, Vec2{uniform}); }
  UiClipCurves& Scale(float time, Vec2 value);
  UiClipCurves& Tint(float time, Color value);

  Vec2 ScaleAt(float time) const;
  Color ColorAt(float time) const;
};

}  // namespace bl
