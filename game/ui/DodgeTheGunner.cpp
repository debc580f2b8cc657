#include "game/ui/DodgeTheGunner.h"

#include <algorithm>

#include "game/defenders/PlayerControl.h"
#include "game/ui/OrientationLayout.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenLayout.h"

namespace {

// The gunner on screen (pixels, top-left origin): from his feet, with the bar in front of
// them, to the top of his head. False when he or a camera is missing or he is behind it.
bool GunnerOnScreen(bl::UiRect& out) {
  const PlayerControl* player = PlayerControl::instance.Get();
  const bl::Camera* camera = bl::Camera::Main();
  if (!player || !camera) return false;
  const bl::Vec3 feet = player->transform().position();
  const bl::Vec3 points[] = {feet + bl::Vec3(0, 0, -1.2f), feet + bl::Vec3(0, 1.9f, 0), feet + bl::Vec3(-0.8f, 0, 0),
                             feet + bl::Vec3(0.8f, 0, 0)};
  bool first = true;
  for (const bl::Vec3& p : points) {
    const bl::Vec3 s = camera->WorldToScreenPoint(p);
    if (s.z <= 0) return false;
    const bl::Vec2 at(s.x, s.y);
    out.min = first ? at : glm::min(out.min, at);
    out.max = first ? at : glm::max(out.max, at);
    first = false;
  }
  return true;
}

bool Overlap(const bl::UiRect& a, const bl::UiRect& b, float margin) {
  return a.min.x - margin < b.max.x && b.min.x < a.max.x + margin && a.min.y - margin < b.max.y &&
         b.min.y < a.max.y + margin;
}

}  // namespace

bl::Vec2 DodgeTheGunner::Away(bl::RectTransform& rect) const {
  bl::Vec2 away = shift;
  if (OrientationLayout::WindowIsLandscape()) {
    away = landscapeShift;
    if (bl::ScreenLayout::Current().mirrored) away.x = -away.x;  // the stick is on the left
  }
  const bl::Vec2 now = rect.anchoredPosition;
  rect.anchoredPosition = home_;
  const bl::UiRect home = rect.PixelRect();
  rect.anchoredPosition = home_.get() + away;
  const bl::UiRect moved = rect.PixelRect();
  rect.anchoredPosition = now;
  const float pixels = glm::length(moved.Center() - home.Center());
  const float units = glm::length(away);
  if (pixels <= 0 || units <= 0) return away;
  const bl::Input& input = bl::Input::Current();
  const bl::Vec2 window(static_cast<float>(input.WindowWidth()), static_cast<float>(input.WindowHeight()));
  // Pixels past an edge, pixel y downwards; a panel larger than the window keeps its step.
  const bl::Vec2 over(std::max(0.f, moved.max.x - window.x) - std::max(0.f, -moved.min.x),
                      std::max(0.f, moved.max.y - window.y) - std::max(0.f, -moved.min.y));
  return away - bl::Vec2(over.x, -over.y) * (units / pixels);
}

void DodgeTheGunner::LateUpdate() {
  if (!panel) panel = gameObject().GetComponent<bl::RectTransform>();
  bl::RectTransform* rect = panel.Get();
  if (!rect) return;
  // A layout that moved the panel meanwhile (the window turned) gives it a new place of its own.
  if (dodging_ && rect->anchoredPosition != home_.get() + away_.get()) dodging_ = false;
  if (!dodging_) home_ = rect->anchoredPosition;
  bl::UiRect gunner;
  if (!GunnerOnScreen(gunner)) return;
  // Judged against the panel's own place, so it does not flicker between the two.
  const bl::Vec2 now = rect->anchoredPosition;
  rect->anchoredPosition = home_;
  const bl::UiRect home = rect->PixelRect();
  rect->anchoredPosition = now;
  const bool under = Overlap(home, gunner, margin);
  dodging_ = under;
  if (under) away_ = Away(*rect);  // each frame: a panel still popping in grows towards the edge
  rect->anchoredPosition = under ? home_.get() + away_.get() : home_.get();
}
