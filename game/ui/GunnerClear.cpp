#include "game/ui/GunnerClear.h"

#include <algorithm>

#include "game/defenders/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

void GunnerClear::Awake() {
  std::vector<Part>& parts = parts_.get();
  parts.clear();
  for (bl::Graphic* g : gameObject().GetComponentsInChildren<bl::Graphic>(true)) parts.push_back({g, g->color.a});
}

bool GunnerClear::GunnerInside() const {
  const PlayerControl* player = PlayerControl::instance.Get();
  const bl::Camera* camera = bl::Camera::Main();
  const auto* rect = gameObject().GetComponent<bl::RectTransform>();
  if (!player || !camera || !rect || !player->gameObject().activeInHierarchy()) return false;
  const bl::UiRect area = rect->PixelRect();
  const bl::Vec3 feet = player->transform().position();
  for (const float up : {0.f, 0.5f, 1.f}) {
    const bl::Vec3 p = camera->WorldToScreenPoint(feet + bl::Vec3{0, gunnerHeight * up, 0});
    if (p.z > 0 && area.Contains({p.x, p.y})) return true;  // z: the distance in front of the camera
  }
  return false;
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
