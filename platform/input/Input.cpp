#include "platform/input/Input.h"

#include <algorithm>

namespace bl {

void Input::PushKey(Key key, bool down) {
  if (down) pending_.pressed[Index(key)] = true;
  else pending_.released[Index(key)] = true;
  pendingHeld_[Index(key)] = down;
}

void Input::BeginFrame() {
  std::swap(current_, pending_);
  pending_.pointers.clear();
  pending_.pressed.fill(false);
  pending_.released.fill(false);
  held_ = pendingHeld_;
  for (const PointerEvent& e : current_.pointers) {
    pointerPosition_ = e.position;
    pointerHeld_ = e.type != PointerEvent::Type::Up;
  }
}

Vec2 Input::Steer() const {
  Vec2 keys{0};
  if (held_[Index(Key::A)] || held_[Index(Key::Left)]) keys.x -= 1;
  if (held_[Index(Key::D)] || held_[Index(Key::Right)]) keys.x += 1;
  if (held_[Index(Key::W)] || held_[Index(Key::Up)]) keys.y += 1;
  if (held_[Index(Key::S)] || held_[Index(Key::Down)]) keys.y -= 1;
  Vec2 v = steer_ + keys;
  return {std::clamp(v.x, -1.f, 1.f), std::clamp(v.y, -1.f, 1.f)};
}

}  // namespace bl
