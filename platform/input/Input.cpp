/*
 * Buffers input so that it stays constant within a frame. The push methods write to pending_, and
 * BeginFrame swaps that into current_, then replays the pointer events to update the list of held
 * pointers. Events pushed after the swap wait for the next BeginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace bl {

Input::Input(Engine& engine) { engine.Subscribe(FramePhase::Input, *this); }

Input& Input::Current() { return Engine::Current().System<Input>(); }

void Input::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) BeginFrame();
}

void Input::PushPointer(PointerEvent e) {
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
    Log::Warning("INPUT", "pointer event with a position that is not a number dropped");
    return;
  }
  pending_.pointers.push_back(e);
}

void Input::PushKey(Key key, bool down) {
  if (key >= Key::Count) {
    Log::Warning("INPUT", "unknown key ", static_cast<int>(key), " ignored");
    return;
  }
  // Separate flags keep a tap within one frame visible: pressed and released are both set, while
  // the held state ends up false.
  if (down) pending_.pressed[Index(key)] = true;
  else pending_.released[Index(key)] = true;
  pendingHeld_[Index(key)] = down;
}

void Input::SetSteer(Vec2 axis) {
  steer_ = {std::isfinite(axis.x) ? axis.x : 0.f, std::isfinite(axis.y) ? axis.y : 0.f};
}

void Input::SetWindowSize(int width, int height) {
  windowWidth_ = std::max(width, 1);
  windowHeight_ = std::max(height, 1);
}

bool Input::PointerHeld(int pointerId) const {
  for (int i = 0; i < heldCount_; ++i)
    if (heldPointers_[static_cast<size_t>(i)].id == pointerId) return true;
  return false;
}

void Input::BeginFrame() {
  // The swap also reuses the vector's storage. pendingHeld_ is not cleared with the rest, since a
  // key stays down across frames until its release is pushed.
  std::swap(current_, pending_);
  pending_.pointers.clear();
  pending_.pressed.fill(false);
  pending_.released.fill(false);
  held_ = pendingHeld_;
  for (const PointerEvent& e : current_.pointers) {
    int slot = -1;
    for (int i = 0; i < heldCount_; ++i)
      if (heldPointers_[static_cast<size_t>(i)].id == e.pointerId) slot = i;
    if (e.type == PointerEvent::Type::Up) {
      if (slot >= 0) {
        // Closes the gap and keeps the oldest first: ids 3, 5, 7 without 3 become 5, 7.
        std::move(heldPointers_.begin() + slot + 1, heldPointers_.begin() + heldCount_, heldPointers_.begin() + slot);
        --heldCount_;
      }
    } else if (slot >= 0) {
      heldPointers_[static_cast<size_t>(slot)].position = e.position;
    } else if (heldCount_ < kMaxHeldPointers) {
      heldPointers_[static_cast<size_t>(heldCount_++)] = {e.pointerId, e.position};
    }
    pointerPosition_ = e.position;
  }
  // Overrides the last event's position with that of the pointer held longest.
  if (heldCount_ > 0) pointerPosition_ = heldPointers_[0].position;
}

Vec2 Input::Steer() const {
  Vec2 keys{0};
  if (held_[Index(Key::A)] || held_[Index(Key::Left)]) keys.x -= 1;
  if (held_[Index(Key::D)] || held_[Index(Key::Right)]) keys.x += 1;
  if (held_[Index(Key::W)] || held_[Index(Key::Up)]) keys.y += 1;
  if (held_[Index(Key::S)] || held_[Index(Key::Down)]) keys.y -= 1;
  Vec2 v = steer_ + keys;
  // Opposite keys cancel; a steer of 0.6 plus D gives 1.6, clamped to 1.
  return {std::clamp(v.x, -1.f, 1.f), std::clamp(v.y, -1.f, 1.f)};
}

}  // namespace bl
