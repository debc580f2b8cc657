/*
 * Turns pointer calls from the UI system into widget behaviour: buttons fire events, sliders and
 * scroll bars map a position along their rect to a value, and the floating joystick maps a drag
 * from its press point to a direction. Slider and scroll bar share helpers that convert between
 * points, fractions and anchors, and their value changes go through Set, which stores the value,
 * moves the visuals and then notifies. The joystick keeps its drag in raw_, which Release clears
 * when a gesture ends or the widget is switched on or off.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace bl {

// ---------------------------------------------------------------------------------------------
// Selectable

Color Selectable::CurrentTint() const {
  // Disabled wins over pressed, so a widget made non-interactable while held stops showing the
  // pressed colour.
  if (!interactable) return disabledColor;
  if (pressedOver_) return pressedColor;
  return normalColor;
}


// ---------------------------------------------------------------------------------------------
// Button

bool Button::OnPointerDown(const PointerData&) {
  pressedOver_ = true;
  onPress.Invoke();
  return true;
}

void Button::OnPointerMove(const PointerData& p) { pressedOver_ = p.over; }

void Button::OnPointerUp(const PointerData& p) {
  pressedOver_ = false;
  // A release listener may switch the button off; the click then no longer applies.
  const ObjectHandle self = Handle();
  onRelease.Invoke();
  // The handle was taken before the listeners ran, since they may end this object's life; no
  // member is read until it resolves.
  if (!ResolveHandle(self)) return;
  if (p.over && IsInteractable()) onClick.Invoke();
}

// onRelease still fires, so listeners that started something on onPress can end it; no click
// follows.
void Button::OnPointerCancel() {
  pressedOver_ = false;
  onRelease.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Slider and scroll bar

namespace {

bool Horizontal(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft; }
bool Reversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }

// Sets the rect's anchors to cover [from, to] (fractions) along the direction, the full width
// across it.
void SetSpan(RectTransform& rt, SlideDirection d, float from, float to) {
  // The fractions swap as well as flip, which keeps from below to: 0 to 0.25 becomes 0.75 to 1.
  if (Reversed(d)) {
    const float f = 1.f - to;
    to = 1.f - from;
    from = f;
  }
  if (Horizontal(d)) {
    rt.anchorMin = {from, 0.f};
    rt.anchorMax = {to, 1.f};
  } else {
    rt.anchorMin = {0.f, from};
    rt.anchorMax = {1.f, to};
  }
}

// Where along the rect the point lies, 0 at the start of the direction, 1 at its end (unclamped).
float Along(const UiRect& rect, SlideDirection d, Vec2 p) {
  const int axis = Horizontal(d) ? 0 : 1;
  const float len = rect.max[axis] - rect.min[axis];
  if (len <= 0.f) return 0.f;
  const float t = (p[axis] - rect.min[axis]) / len;
  return Reversed(d) ? 1.f - t : t;
}

float Length(const UiRect& rect, SlideDirection d) { return Horizontal(d) ? rect.Size().x : rect.Size().y; }

bool CheckNumber(float v, const char* what, const GameObject& o) {
  // Only NaN is refused: it would pass through std::clamp, whose comparisons with it are false,
  // and stick in the value.
  if (!std::isnan(v)) return true;
  Log::Warning("UI", what, " of '", o.name(), "' set to a value that is not a number; ignored");
  return false;
}

}  // namespace

void Slider::Set(float v, bool notify) {
  if (!CheckNumber(v, "slider value", gameObject())) return;
  v = std::clamp(v, minValue_, maxValue_);
  if (wholeNumbers) v = std::round(v);
  // Compared after clamping and rounding, so dragging beyond an end or within one whole step does
  // not notify again.
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (!CheckNumber(v, "slider minimum", gameObject())) return;
  minValue_ = v;
  // A minimum above the maximum drags the maximum along, keeping the range ordered as std::clamp
  // requires. Set then clamps the value again and notifies if it moved: value 2 in 0 to 10 becomes
  // 5 when the minimum is set to 5.
  maxValue_ = std::max(maxValue_, v);
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (!CheckNumber(v, "slider maximum", gameObject())) return;
  maxValue_ = v;
  minValue_ = std::min(minValue_, v);
  Set(value_, true);
}

float Slider::normalizedValue() const {
  const float range = maxValue_ - minValue_;
  return range > 0.f ? (value_ - minValue_) / range : 0.f;
}

void Slider::SetNormalizedValue(float t) {
  if (!CheckNumber(t, "slider value", gameObject())) return;
  Set(Lerp(minValue_, maxValue_, Clamp01(t)), true);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) SetSpan(*fill, direction, 0.f, t);
  if (RectTransform* handle = handleRect.Get()) SetSpan(*handle, direction, t, t);
}

void Slider::SetFromPointer(const PointerData& p) { SetNormalizedValue(Clamp01(Along(p.rect, direction, p.local))); }

bool Slider::OnPointerDown(const PointerData& p) {
  SetFromPointer(p);
  return true;
}

void Slider::OnPointerMove(const PointerData& p) { SetFromPointer(p); }

void ScrollBar::SetSize(float s) {
  if (!CheckNumber(s, "scroll bar size", gameObject())) return;
  size_ = Clamp01(s);
  UpdateVisuals();
}

void ScrollBar::Set(float v, bool notify) {
  if (!CheckNumber(v, "scroll bar value", gameObject())) return;
  v = Clamp01(v);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void ScrollBar::SetValue(float v) { Set(v, true); }
void ScrollBar::SetValueWithoutNotify(float v) { Set(v, false); }

void ScrollBar::UpdateVisuals() {
  if (RectTransform* handle = handleRect.Get()) {
    // The handle travels over what its own length leaves free: value 0.5 with size 0.2 spans 0.4
    // to 0.6, and value 1 ends at 1.
    const float start = value_ * (1.f - size_);
    SetSpan(*handle, direction, start, start + size_);
  }
}

bool ScrollBar::OnPointerDown(const PointerData& p) {
  const float len = Length(p.rect, direction);
  const float at = Along(p.rect, direction, p.local) * len;
  const float start = value_ * (1.f - size_) * len;
  const float handleLen = size_ * len;
  // Grabbed on the handle: keep that spot under the pointer; elsewhere: centre the handle there.
  grabOffset_ = at >= start && at <= start + handleLen ? at - start : handleLen * 0.5f;
  // Grabbing the handle leaves the value where it was; a press elsewhere on the track moves it at
  // once.
  DragTo(p);
  return true;
}

void ScrollBar::OnPointerMove(const PointerData& p) { DragTo(p); }

void ScrollBar::DragTo(const PointerData& p) {
  const float len = Length(p.rect, direction);
  const float free = (1.f - size_) * len;
  if (free <= 0.f) return;
  const float start = Along(p.rect, direction, p.local) * len - grabOffset_;
  // With length 100, size 0.2, the pointer at 50 and a grab offset of 10, the start is 40 of 80
  // free, so the value is 0.5. Set clamps drags past either end.
  Set(start / free, true);
}

// ---------------------------------------------------------------------------------------------
// Floating joystick

namespace {
float JoystickScale() { return ScreenLayout::Current().joystickScale; }
}  // namespace

float FloatingJoystick::Radius() const {
  const float range = std::isfinite(handleRange) ? std::max(handleRange, 0.f) : 0.f;
  if (const RectTransform* base = background.Get()) return base->LayoutSize().x * 0.5f * range * JoystickScale();
  return 100.f * range * JoystickScale();
}

Vec2 FloatingJoystick::RestSpot() const {
  Vec2 spot = std::isfinite(restSpot.x) && std::isfinite(restSpot.y) ? restSpot : Vec2{0.5f};
  // The spot is a fraction of the rect, so mirroring turns 0.25 into 0.75.
  if (ScreenLayout::Current().mirrored) spot.x = 1.f - spot.x;
  return spot;
}

// The base is drawn at the player's joystick size: its own scale (the handle is inside it).
void FloatingJoystick::FitBase() {
  RectTransform* base = background.Get();
  if (!base) return;
  const float k = JoystickScale();
  const Vec3 s = base->transform().localScale();
  if (s.x != k || s.y != k) base->transform().SetLocalScale({k, k, s.z});
}

Vec2 FloatingJoystick::PointerDirection() const {
  if (!IsActiveAndEnabled()) return Vec2{0};
  const float dz = std::isfinite(deadZone) ? Clamp01(deadZone) : 0.f;
  const Vec2 raw = raw_;
  // The dead zone cuts off without rescaling: with 0.2, a length of 0.19 gives zero and 0.21 stays
  // 0.21.
  return glm::length(raw) < dz || glm::length(raw) == 0.f ? Vec2{0} : raw;
}

Vec2 FloatingJoystick::Direction() const {
  if (!IsActiveAndEnabled()) return Vec2{0};
  Vec2 v = PointerDirection();
  if (addSteer) v += Input::Current().Steer();
  // Clamped per axis: pointer 0.6 plus steer 1 gives 1, and a combined diagonal may be longer than
  // 1.
  return glm::clamp(v, Vec2{-1.f}, Vec2{1.f});
}

bool FloatingJoystick::OnPointerDown(const PointerData& p) {
  centre_ = p.local;
  raw_ = Vec2{0};
  if (RectTransform* base = background.Get()) {
    // Pinned to this rect's bottom-left corner so its pivot lands on the pointer.
    base->anchorMin = base->anchorMax = Vec2{0};
    base->pivot = Vec2{0.5f};
    base->anchoredPosition = centre_ - p.rect.min;
    base->gameObject().SetActive(true);
    FitBase();
  }
  if (RectTransform* h = handle.Get()) {
    h->anchorMin = h->anchorMax = h->pivot = Vec2{0.5f};
    h->anchoredPosition = Vec2{0};
  }
  return true;
}

void FloatingJoystick::OnPointerMove(const PointerData& p) {
  const float radius = Radius();
  if (!(radius > 0.f)) {
    raw_ = Vec2{0};
    return;
  }
  // Measured from the press point. Lengths above 1 are scaled back, so a drag of 150 at radius 100
  // yields length 1 in the same direction.
  Vec2 v = (p.local - centre_) / radius;
  const float len = glm::length(v);
  if (!std::isfinite(len)) v = Vec2{0};
  else if (len > 1.f) v /= len;
  raw_ = v;
  // The handle lies inside the scaled base: its offset is in the base's unscaled units.
  if (RectTransform* h = handle.Get()) h->anchoredPosition = raw_ * (radius / JoystickScale());
}

void FloatingJoystick::OnPointerUp(const PointerData&) {
  Release();
  if (hideWhenReleased)
    if (RectTransform* base = background.Get()) base->gameObject().SetActive(false);
}

// The base is not hidden here; with hideWhenReleased set, OnLayout does that once the joystick is
// no longer pressed.
void FloatingJoystick::OnPointerCancel() {
  Release();
}

void FloatingJoystick::Release() {
  raw_ = Vec2{0};
  if (RectTransform* h = handle.Get()) h->anchoredPosition = Vec2{0};
}

void FloatingJoystick::OnEnable() {
  Selectable::OnEnable();
  Release();
}

void FloatingJoystick::OnLayout() {
  FitBase();
  // While held, the base must stay where OnPointerDown put it.
  if (IsPressed()) return;
  RectTransform* base = background.Get();
  if (!base) return;
  if (hideWhenReleased) {
    if (base->gameObject().activeSelf()) base->gameObject().SetActive(false);
    return;
  }
  const Vec2 spot = RestSpot();
  base->anchorMin = base->anchorMax = spot;
  base->pivot = Vec2{0.5f};
  base->anchoredPosition = Vec2{0};
}

void FloatingJoystick::OnDisable() {
  Selectable::OnDisable();
  Release();
}

}  // namespace bl
