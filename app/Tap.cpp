#include "app/Tap.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace app {

void PushPointer(bl::Vec2 at, bl::PointerEvent::Type type) {
  bl::PointerEvent event;
  event.position = at;
  event.type = type;
  bl::Input::Current().PushPointer(event);
}

bool PressButton(bl::GameObject& root, const char* name, bl::Vec2& at) {
  for (bl::Button* b : root.GetComponentsInChildren<bl::Button>()) {
    if (b->gameObject().name() != name || !b->gameObject().activeInHierarchy()) continue;
    const bl::RectTransform* rect = b->gameObject().GetComponent<bl::RectTransform>();
    // A button without a RectTransform is pressed at (0, 0) and still counts as found.
    at = rect ? rect->PixelRect().Center() : bl::Vec2(0);
    PushPointer(at, bl::PointerEvent::Type::Down);
    return true;
  }
  return false;
}

void ReleasePointer(bl::Vec2 at) { PushPointer(at, bl::PointerEvent::Type::Up); }

}  // namespace app
