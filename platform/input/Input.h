#pragma once
// Pointer, touch and key input for one frame. A backend (or a test) pushes events at any time;
// the engine's input step at the start of each frame makes everything pushed since the last
// frame this frame's input. Positions are window pixels, origin top-left, y down.
//
// The engine's instance is an engine system (Input::Current()) whose input step runs in
// FramePhase::Input. A default-constructed Input is a free-standing queue that only moves on
// when its owner calls BeginFrame (backend tools, tests).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace bl {

enum class Key : uint8_t { A, D, W, S, Left, Right, Up, Down, Space, Enter, Escape, Back, P, Count };

struct PointerEvent {
  enum class Type : uint8_t { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // 0 for the mouse, the finger id for touches
  Vec2 position{0};
};

class Input final : public EngineSystem {
 public:
  Input() = default;
  explicit Input(Engine& engine);
  // The current engine's input (made on first use).
  static Input& Current();

  // Queue for the next frame. A position that is not finite is dropped with a log line.
  void PushPointer(PointerEvent e);
  void PushKey(Key key, bool down);
  // Direction from keys or a game controller's stick (x right, y up, each in [-1, 1]); kept
  // until changed. The joystick widget adds it to its own direction. NaN reads as zero.
  void SetSteer(Vec2 axis);
  // Window size in pixels; sizes below 1 are raised to 1 (a minimised window reports 0).
  void SetWindowSize(int width, int height);

  // The engine's input step: pending -> current.
  void BeginFrame();
  void OnPhase(FramePhase phase) override;

  // This frame's pointer events, in the order they were pushed.
  const std::vector<PointerEvent>& PointerEvents() const { return current_.pointers; }
  // Went down / up this frame (both when tapped within one frame); held after this frame's events.
  bool GetKeyDown(Key key) const { return current_.pressed[Index(key)]; }
  bool GetKeyUp(Key key) const { return current_.released[Index(key)]; }
  bool GetKey(Key key) const { return held_[Index(key)]; }
  // Whether any pointer is held after this frame's events, and where the one held longest is
  // (the last position seen when none is held).
  bool PointerHeld() const { return heldCount_ > 0; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  // The same for one pointer id.
  bool PointerHeld(int pointerId) const;
  // Keys (arrows, WASD) plus the set steer, each axis clamped to [-1, 1].
  Vec2 Steer() const;
  // The axis as last set by SetSteer, without the keys (what a recording keeps).
  Vec2 SetSteerAxis() const { return steer_; }
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }

  // At most this many pointers are tracked as held at once; more are still reported as events.
  static constexpr int kMaxHeldPointers = 10;

 private:
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  struct FrameEvents {
    std::vector<PointerEvent> pointers;
    std::array<bool, kKeys> pressed{};
    std::array<bool, kKeys> released{};
  };
  struct Held {
    int id = 0;
    Vec2 position{0};
  };
  FrameEvents pending_, current_;
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> pendingHeld_{};
  std::array<Held, kMaxHeldPointers> heldPointers_{};  // oldest first
  int heldCount_ = 0;
  Vec2 pointerPosition_{0};
  Vec2 steer_{0};
  int windowWidth_ = 1080;
  int windowHeight_ = 1920;
};

}  // namespace bl
