#include "game/ui/DodgeTheGunner.h"

#include "game/defenders/PlayerControl.h"
#include "game/ui/OrientationLayout.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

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

void DodgeTheGunner::LateUpdate() {
  if (!panel) panel = gameObject().GetComponent<bl::RectTransform>();
  bl::RectTransform* rect = panel.Get();
  if (!rect) return;
  // A layout that moved the panel meanwhile (the window turned) gives it a new place of its own.
  const bl::Vec2 away = OrientationLayout::WindowIsLandscape() ? landscapeShift : shift;
  if (dodging_ && rect->anchoredPosition != home_.get() + away) dodging_ = false;
  if (!dodging_) home_ = rect->anchoredPosition;
  bl::UiRect gunner;
  if (!GunnerOnScreen(gunner)) return;
  // Judged against the panel's own place, so it does not flicker between the two.
  const bl::Vec2 now = rect->anchoredPosition;
  rect->anchoredPosition = home_;
  const bl::UiRect home = rect->PixelRect();
  rect->anchoredPosition = now;
  const bool under = Overlap(home, gunner, margin);
  if (under == dodging_) return;
  dodging_ = under;
  rect->anchoredPosition = under ? home_.get() + away : home_.get();
}
