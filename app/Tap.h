#pragma once
// Taps on the game's own buttons, as a finger would: the pointer goes down on the button's
// centre in one frame and up in the next.
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace bl {
class GameObject;
}

namespace app {

// Puts the pointer down on the centre of the active button named `name` under `root` and
// returns that point; none when there is no such active button.
bool PressButton(bl::GameObject& root, const char* name, bl::Vec2& at);
// Lifts the pointer at `at`, finishing the tap.
void ReleasePointer(bl::Vec2 at);
// One pointer event at `at` (window pixels, y down), as a finger would make it.
void PushPointer(bl::Vec2 at, bl::PointerEvent::Type type);

}  // namespace app
