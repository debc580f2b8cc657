#include "game/ui/DodgeTheGunner.h"

#include <algorithm>

#include "game/ui/GunnerOnScreen.h"
#include "game/ui/OrientationLayout.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenLayout.h"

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
  if (!gunnerui::GunnerOnScreen(gunner)) return;
  // Judged against the panel's own place, so it does not flicker between the two.
  const bl::Vec2 now = rect->anchoredPosition;
  rect->anchoredPosition = home_;
  const bl::UiRect home = rect->PixelRect();
  rect->anchoredPosition = now;
  const bool under = gunnerui::Overlap(home, gunner, margin);
  dodging_ = under;
  if (under) away_ = Away(*rect);  // each frame: a panel still popping in grows towards the edge
  rect->anchoredPosition = under ? home_.get() + away_.get() : home_.get();
}
