#pragma once
// Pointer, touch and key input for one frame. A backend (or a test) pushes events at any time;
// the engine's input step at the start of each frame makes everything pushed since the last
// frame this frame's input. Positions are window pixels, origin top-left.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace bl {

enum class Key : uint8_t { A, D, W, S, Left, Right, Up, Down, Space, Enter, Escape, Back, P, Count };

struct PointerEvent {
  enum class Type : uint8_t { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // 0 for the mouse, the finger id for touches
  Vec2 position{0};
};

class Input {
 public:
  // Queue for the next frame.
  void PushPointer(PointerEvent e) { pending_.pointers.push_back(e); }
  void PushKey(Key key, bool down);
  // Direction from keys or a game controller's stick (x right, y up, each in [-1, 1]); kept
  // until changed. The joystick widget adds it to its own direction.
  void SetSteer(Vec2 axis) { steer_ = axis; }
  void SetWindowSize(int width, int height) { windowWidth_ = width; windowHeight_ = height; }

  // The engine's input step: pending -> current.
  void BeginFrame();

  const std::vector<PointerEvent>& PointerEvents() const { return current_.pointers; }
  bool GetKeyDown(Key key) const { return current_.pressed[Index(key)]; }
  bool GetKeyUp(Key key) const { return current_.released[Index(key)]; }
  bool GetKey(Key key) const { return held_[Index(key)]; }
  // Where the first pointer is held, if any.
  bool PointerHeld() const { return pointerHeld_; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  Vec2 Steer() const;
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }

 private:
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  struct FrameEvents {
    std::vector<PointerEvent> pointers;
    std::array<bool, kKeys> pressed{};
    std::array<bool, kKeys> released{};
  };
  FrameEvents pending_, current_;
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> pendingHeld_{};
  bool pointerHeld_ = false;
  Vec2 pointerPosition_{0};
  Vec2 steer_{0};
  int windowWidth_ = 1080;
  int windowHeight_ = 1920;
};

}  // namespace bl
