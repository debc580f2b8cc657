#include "game/ui/OrientationLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/MirrorWithHand.h"

namespace {
bl::Vec2 WindowSize() {
  const bl::Input& input = bl::Input::Current();
  return {static_cast<float>(input.WindowWidth()), static_cast<float>(input.WindowHeight())};
}

// The pin's scale, lowered where its height or width would pass its share of the parent's.
float FittedScale(const OrientationLayout::Pin& pin, const bl::RectTransform& rect) {
  if (pin.fitHeight <= 0 && pin.fitWidth <= 0) return pin.scale;
  const bl::Transform* parent = rect.transform().parent();
  const auto* parentRect = parent ? parent->gameObject().GetComponent<bl::RectTransform>() : nullptr;
  if (!parentRect) return pin.scale;
  const bl::Vec2 size = pin.size.x >= 0 ? pin.size : rect.sizeDelta;
  float scale = pin.scale;
  if (pin.fitHeight > 0 && size.y > 0) scale = std::min(scale, pin.fitHeight * parentRect->LayoutSize().y / size.y);
  if (pin.fitWidth > 0 && size.x > 0) scale = std::min(scale, pin.fitWidth * parentRect->LayoutSize().x / size.x);
  return scale;
}

void Place(bl::RectTransform& rect, const OrientationLayout::Pin& pin, float scale) {
  rect.anchorMin = pin.anchor;
  rect.anchorMax = pin.anchorMax.x >= 0 ? pin.anchorMax : pin.anchor;
  rect.anchoredPosition = pin.position;
  if (pin.size.x >= 0) rect.sizeDelta = pin.size;
  rect.transform().SetLocalScale({scale, scale, 1});
  // The places here are right-handed; a widget that swaps sides with the hand swaps again.
  if (bl::MirrorWithHand* mirror = rect.gameObject().GetComponent<bl::MirrorWithHand>()) mirror->Rewritten();
}
}  // namespace

bool OrientationLayout::WindowIsLandscape() {
  const bl::Input& input = bl::Input::Current();
  // A square window counts as portrait.
  return input.WindowWidth() > input.WindowHeight();
}

void OrientationLayout::Awake() {
  std::vector<Pin>& built = portrait_.get();
  built.clear();
  for (const Pin& pin : landscape) {
    Pin p;
    p.rect = pin.rect;
    p.fitWidth = pin.fitWidth;
    if (const bl::RectTransform* rect = pin.rect.Get()) {
      p.anchor = rect->anchorMin;
      p.anchorMax = rect->anchorMax;
      p.position = rect->anchoredPosition;
      p.size = rect->sizeDelta;
      const bl::MirrorWithHand* mirror = rect->gameObject().GetComponent<bl::MirrorWithHand>();
      if (mirror && mirror->IsMirrored()) {  // keep the right-handed place
        p.anchor.x = 1.f - rect->anchorMax.x;
        p.anchorMax.x = 1.f - rect->anchorMin.x;
        p.position.x = -p.position.x;
      }
      p.scale = rect->transform().localScale().x;
    }
    built.push_back(p);
  }
  if (const bl::Canvas* c = canvas.Get()) portraitReference_ = c->referenceResolution;
}

void OrientationLayout::Update() {
  const bool wide = WindowIsLandscape();
  if (state_ != (wide ? 1 : 0) || appliedFor_.get() != WindowSize() ||
      !(appliedLayout_.get() == bl::ScreenLayout::Current()))
    Apply(wide);
}

void OrientationLayout::Apply(bool landscapeWindow) {
  state_ = landscapeWindow ? 1 : 0;
  appliedFor_ = WindowSize();
  appliedLayout_ = bl::ScreenLayout::Current();
  if (bl::Canvas* c = canvas.Get()) {
    const bl::Vec2 tall = portraitReference_;
    c->referenceResolution = landscapeWindow ? bl::Vec2{tall.y, tall.x} : tall;
  }
  const std::vector<Pin>& pins = landscapeWindow ? landscape : portrait_.get();
  for (const Pin& pin : pins)
    if (bl::RectTransform* rect = pin.rect.Get()) Place(*rect, pin, FittedScale(pin, *rect));
}
