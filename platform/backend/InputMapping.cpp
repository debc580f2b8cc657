/*
 * Turns raw SDL input values into the game's own terms: keycodes and controller buttons become
 * optional keys, stick axes a steer vector, and window points drawable pixels. These conversions
 * keep no state. FingerIds does: its slot table gives a finger a number in Down, finds it again
 * while the finger moves, and frees it in Up.
 */
#include "platform/backend/InputMapping_internal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace bl::backend {

std::optional<Key> KeyFromKeycode(int32_t keycode) {
  switch (keycode) {
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;  // Android's back button
    case SDLK_p: return Key::P;
    default: return std::nullopt;
  }
}

std::optional<Key> KeyFromControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_A: return Key::Enter;
    case SDL_CONTROLLER_BUTTON_B: return Key::Back;
    case SDL_CONTROLLER_BUTTON_START: return Key::P;
    default: return std::nullopt;
  }
}

Vec2 SteerFromStick(int16_t axisX, int16_t axisY, float deadZone) {
  // -32768 would overshoot -1 by a hair; clamp both ends alike.
  const Vec2 v{std::clamp(axisX / 32767.f, -1.f, 1.f), std::clamp(-(axisY / 32767.f), -1.f, 1.f)};
  const float len = glm::length(v);
  // Staying below 1 keeps the divisor below above zero, and staying at 0 or more makes a centred
  // stick return before the division by len.
  deadZone = std::clamp(deadZone, 0.f, 0.99f);
  if (len <= deadZone) return Vec2{0};
  // With a dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5. Diagonals can be longer than
  // 1, hence the cap.
  const float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
  return v / len * scaled;
}

Vec2 WindowToDrawable(Vec2 p, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return p;
  return {p.x * static_cast<float>(drawableWidth) / windowWidth, p.y * static_cast<float>(drawableHeight) / windowHeight};
}

int FingerIds::Down(int64_t finger) {
  if (int id = Find(finger); id >= 0) return id;
  for (int i = 0; i < kSlots; ++i)
    if (!used_[i]) {
      used_[i] = true;
      fingers_[i] = finger;
      return i + 1;
    }
  return -1;
}

int FingerIds::Find(int64_t finger) const {
  for (int i = 0; i < kSlots; ++i)
    if (used_[i] && fingers_[i] == finger) return i + 1;
  return -1;
}

int FingerIds::Up(int64_t finger) {
  const int id = Find(finger);
  // Only the flag is cleared; the old finger id stays in its slot, which is why Find checks used_
  // too.
  if (id > 0) used_[id - 1] = false;
  return id;
}

}  // namespace bl::backend
