#pragma once
// Pure pieces of the SDL event pump, kept apart so tests can check them without a window.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace bl::backend {

// SDL keycode (SDL_Keycode) -> game key; nothing for keys the game does not use.
std::optional<Key> KeyFromKeycode(int32_t keycode);

// SDL game controller button (SDL_GameControllerButton) -> game key: the d-pad steers like the
// arrows, A confirms, B backs out, Start pauses.
std::optional<Key> KeyFromControllerButton(int button);

// Left stick (SDL axis values, y down) -> steer (y up), with a radial dead zone: inside it the
// stick reads zero, outside the remaining range is rescaled to start at zero.
Vec2 SteerFromStick(int16_t axisX, int16_t axisY, float deadZone = 0.2f);

// Window coordinates (points) -> drawable pixels, for HiDPI displays.
Vec2 WindowToDrawable(Vec2 windowPosition, int windowWidth, int windowHeight, int drawableWidth,
                      int drawableHeight);

// Touch fingers get small pointer ids from 1 (0 is the mouse) that stay fixed while the finger
// is down; SDL's own finger ids can be large or start at 0.
class FingerIds {
 public:
  // Id for a finger going down (a finger already down keeps its id); -1 when all slots are used.
  int Down(int64_t finger);
  // Id of a finger that is down; -1 for an unknown finger.
  int Find(int64_t finger) const;
  // Id of a finger lifting, which frees its slot; -1 for an unknown finger.
  int Up(int64_t finger);

 private:
  static constexpr int kSlots = 10;
  std::array<int64_t, kSlots> fingers_{};
  std::array<bool, kSlots> used_{};
};

}  // namespace bl::backend
