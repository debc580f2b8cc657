/*
 * Stores the screen adjustments and keeps MirrorWithHand widgets reflected to match. Set limits
 * the values and raises `changed`, on which enabled widgets call Apply; mirrored_ records which
 * way a rect stands, so repeated calls do not flip it again.
 */
#include "platform/ui/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/MirrorWithHand.h"
#include "platform/ui/RectTransform.h"

namespace bl {

namespace {
// std::clamp would let NaN through, so NaN keeps the old value; infinities end at a limit.
float Clamped(float v, float old, float lo, float hi) { return std::isnan(v) ? old : std::clamp(v, lo, hi); }
}  // namespace

ScreenLayoutValues ScreenLayout::Current() {
  if (!Engine::Exists()) return {};
  const ScreenLayout* s = Engine::Current().FindSystem<ScreenLayout>();
  return s ? s->values_ : ScreenLayoutValues{};
}

void ScreenLayout::Set(const ScreenLayoutValues& v) {
  ScreenLayoutValues next;
  next.scale = Clamped(v.scale, values_.scale, 0.5f, 2.f);
  next.insetTop = Clamped(v.insetTop, values_.insetTop, 0.f, 0.25f);
  next.insetBottom = Clamped(v.insetBottom, values_.insetBottom, 0.f, 0.25f);
  next.mirrored = v.mirrored;
  next.joystickScale = Clamped(v.joystickScale, values_.joystickScale, 0.5f, 2.f);
  // Compared after clamping, so asking for scale 3 when it is already 2 notifies nobody.
  if (next == values_) return;
  values_ = next;
  changed.Invoke();
}

// ---------------------------------------------------------------------------------------------

void MirrorWithHand::Apply() {
  const bool wanted = ScreenLayout::Current().mirrored;
  if (wanted == mirrored_) return;
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  // A reflection is its own inverse: the same step mirrors and restores.
  const float minX = rt->anchorMin.x;
  // Anchors 0.7 and 0.9 become 0.1 and 0.3; swapping the ends keeps min below max.
  rt->anchorMin.x = 1.f - rt->anchorMax.x;
  rt->anchorMax.x = 1.f - minX;
  rt->pivot.x = 1.f - rt->pivot.x;
  rt->anchoredPosition.x = -rt->anchoredPosition.x;
  mirrored_ = wanted;
}

void MirrorWithHand::Rewritten() {
  // The pivot is still reflected while the anchors no longer are; undoing it gives Apply a wholly
  // unreflected rect.
  if (mirrored_)
    if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) rt->pivot.x = 1.f - rt->pivot.x;
  mirrored_ = false;
  Apply();
}

void MirrorWithHand::OnEnable() {
  // Catches up with changes made while the widget was disabled.
  Apply();
  Ref<MirrorWithHand> self(this);
  listener_ = ScreenLayout::Get().changed.AddListener([self] {
    if (MirrorWithHand* m = self.Get()) m->Apply();
  });
}

void MirrorWithHand::OnDisable() {
  if (!Engine::Exists()) return;
  if (ScreenLayout* s = Engine::Current().FindSystem<ScreenLayout>()) s->changed.RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace bl
