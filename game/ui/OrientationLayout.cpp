/*
 * Moves widgets between two sets of places. Awake records the built places and the canvas
 * reference, Update compares the window's shape with the applied state, and Apply writes the
 * matching set. Awake must come before Apply, which reads the portrait values from it.
 */
#include "game/ui/OrientationLayout.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/MirrorWithHand.h"

namespace {
void Place(bl::RectTransform& rect, bl::Vec2 anchor, bl::Vec2 position, float scale) {
  // Both anchors meet in one point, so the widget does not stretch with its parent.
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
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
    if (const bl::RectTransform* rect = pin.rect.Get()) {
      p.anchor = rect->anchorMin;
      p.position = rect->anchoredPosition;
      const bl::MirrorWithHand* mirror = rect->gameObject().GetComponent<bl::MirrorWithHand>();
      if (mirror && mirror->IsMirrored()) {  // keep the right-handed place
        // Undoes the swap of sides: a mirrored anchor of 0.1 is stored as 0.9 and an offset of 40
        // as -40. Place later writes these values and lets the widget mirror itself again.
        p.anchor.x = 1.f - rect->anchorMax.x;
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
  // The state starts at -1, which matches neither shape, so the first check applies a layout.
  if (state_ != (wide ? 1 : 0)) Apply(wide);
}

void OrientationLayout::Apply(bool landscapeWindow) {
  state_ = landscapeWindow ? 1 : 0;
  if (bl::Canvas* c = canvas.Get()) {
    const bl::Vec2 tall = portraitReference_;
    // A 1080 by 1920 reference becomes 1920 by 1080.
    c->referenceResolution = landscapeWindow ? bl::Vec2{tall.y, tall.x} : tall;
  }
  const std::vector<Pin>& pins = landscapeWindow ? landscape : portrait_.get();
  for (const Pin& pin : pins)
    if (bl::RectTransform* rect = pin.rect.Get()) Place(*rect, pin.anchor, pin.position, pin.scale);
}
