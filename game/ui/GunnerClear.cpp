#include "game/ui/GunnerClear.h"

#include <algorithm>

#include "game/ui/GunnerOnScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

void GunnerClear::Awake() {
  std::vector<Part>& parts = parts_.get();
  parts.clear();
  for (bl::Graphic* g : gameObject().GetComponentsInChildren<bl::Graphic>(true)) parts.push_back({g, g->color.a});
}

bool GunnerClear::GunnerInside() const {
  const auto* rect = gameObject().GetComponent<bl::RectTransform>();
  bl::UiRect gunner;
  return rect && gunnerui::GunnerOnScreen(gunner, gunnerHeight) && gunnerui::Overlap(rect->PixelRect(), gunner);
}

void GunnerClear::LateUpdate() {
  covering_ = GunnerInside();
  const float target = covering_ ? fadedAlpha : 1.f;
  const float step = fadeSeconds > 0 ? bl::Time::UnscaledDeltaTime() * (1 - fadedAlpha) / fadeSeconds : 1.f;
  const float next = shown_ < target ? std::min(target, shown_ + step) : std::max(target, shown_ - step);
  if (next != shown_) Show(next);
}

void GunnerClear::OnDisable() { Show(1); }

void GunnerClear::Show(float share) {
  shown_ = share;
  for (Part& part : parts_.get())
    if (bl::Graphic* g = part.graphic.Get()) g->color.a = part.alpha * share;
}
