#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout_internal.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Selectable.h"

namespace bl {

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// A zero scale squashes an axis to one point and has no inverse; 0 is returned there instead of an
// infinity or NaN.
float SafeDiv(float a, float b) { return b != 0.f ? a / b : 0.f; }
}  // namespace

Vec2 Affine2::Inverse(Vec2 p) const { return {SafeDiv(p.x - offset.x, scale.x), SafeDiv(p.y - offset.y, scale.y)}; }

UiRect Affine2::Apply(const UiRect& r) const {
  const Vec2 a = Apply(r.min), b = Apply(r.max);
  // A negative scale swaps the corners: with scale -1 and offset 0, x from 2 to 5 maps to -2 and
  // -5, which is reordered to -5 and -2.
  return {glm::min(a, b), glm::max(a, b)};
}

namespace {
// A component of a final type by an exact type test. The program holds one type_info per type, so
// the addresses tell (type_info's == compares the names' text on every miss).
template <class T>
T* FindFinal(const GameObject& o) {
  static_assert(std::is_final_v<T>);
  const std::type_info& wanted = typeid(T);
  for (const auto& c : o.components()) {
    const Component& component = *c;
    if (&typeid(component) == &wanted) return static_cast<T*>(c.get());
  }
  return nullptr;
}
}  // namespace

RectTransform* UiLayout::FindRect(const GameObject& o) { return FindFinal<RectTransform>(o); }

namespace {
template <class T>
T* FirstEnabled(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsEnabled()) return t;
  return nullptr;
}
}  // namespace

NodeParts UiLayout::Parts(const GameObject& o) {
  NodeParts p;
  p.rect = FindRect(o);
  if (!p.rect) {
    p.graphic = FirstEnabled<Graphic>(o);
    p.selectable = FirstEnabled<Selectable>(o);
    p.group = FirstEnabled<LayoutGroup>(o);
    p.canvas = FindFinal<Canvas>(o) != nullptr;
    return p;
  }
  RectTransform& rt = *p.rect;
  if (!rt.scanned_) {
    rt.scanned_ = true;
    rt.graphic_ = FirstEnabled<Graphic>(o);
    rt.selectable_ = FirstEnabled<Selectable>(o);
    rt.group_ = FirstEnabled<LayoutGroup>(o);
    rt.isCanvas_ = FindFinal<Canvas>(o) != nullptr;
  }
  p.graphic = rt.graphic_.Get();
  p.selectable = rt.selectable_.Get();
  p.group = rt.group_.Get();
  p.canvas = rt.isCanvas_;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Graphics and widgets keep their object's RectTransform informed.

void Graphic::OnEnable() {
  if (RectTransform* rt = UiLayout::FindRect(gameObject())) rt->graphic_ = this;
}

void Graphic::OnDisable() {
  // Clears the slot only if it still holds this graphic; another one enabled later may have taken
  // it over and must stay.
  if (RectTransform* rt = UiLayout::FindRect(gameObject()); rt && rt->graphic_.get() == this) rt->graphic_ = nullptr;
}

void Selectable::OnEnable() {
  if (RectTransform* rt = UiLayout::FindRect(gameObject())) rt->selectable_ = this;
  UiSystem::Get().Register(*this);
}

void Selectable::OnDisable() {
  if (RectTransform* rt = UiLayout::FindRect(gameObject()); rt && rt->selectable_.get() == this) rt->selectable_ = nullptr;
  if (auto* ui = Engine::Current().FindSystem<UiSystem>()) ui->Unregister(*this);
  pressedOver_ = false;
}

NodeLayout UiLayout::Root(const Canvas& canvas, int windowWidth, int windowHeight) {
  const RectTransform* rt = FindRect(canvas.gameObject());
  Vec2 size{0};
  if (canvas.IsWorldSpace()) {
    size = rt ? rt->sizeDelta : Vec2{100.f};
    if (!Finite(size)) size = Vec2{0};
  } else {
    const float k = canvas.ScaleFor(windowWidth, windowHeight);
    // Dividing by the scale gives canvas units: a 1920 pixel wide window at scale 2 is 960 units
    // wide.
    size = {static_cast<float>(windowWidth) / k, static_cast<float>(windowHeight) / k};
  }
  size = glm::max(size, Vec2{0});
  Vec2 pivot = rt && Finite(rt->pivot) ? rt->pivot : Vec2{0.5f};
  NodeLayout n;
  n.local = {Vec2{0}, size};
  if (!canvas.IsWorldSpace()) {
    const ScreenLayoutValues screen = ScreenLayout::Current();
    // Insets are fractions of the canvas height. With height 1000, bottom 0.1 and top 0.05, the
    // root rect runs from y = 100 to 950; the max below keeps it from turning inside out when the
    // insets overlap.
    n.local.min.y = size.y * screen.insetBottom;
    n.local.max.y = std::max(n.local.min.y, size.y * (1.f - screen.insetTop));
  }
  n.pivot = n.local.min + pivot * n.local.Size();
  return n;
}

PixelMap UiLayout::ScreenMap(const Canvas& canvas, int windowWidth, int windowHeight) {
  PixelMap m;
  m.scale = canvas.ScaleFor(windowWidth, windowHeight);
  // Canvas y grows upwards and pixel y downwards, so canvas y = 0 lies at the bottom of the
  // window, pixel y = windowHeight.
  m.origin = {0.f, static_cast<float>(windowHeight)};
  return m;
}

PixelMap UiLayout::WorldMap(const Canvas& canvas) {
  PixelMap m;
  m.visible = canvas.onScreen_;
  m.scale = canvas.projectedScale_;
  // The canvas pivot lands on the projected point.
  const NodeLayout root = Root(canvas, 1, 1);
  // With the pivot at (50, 50), scale 2 and projected point (400, 300), the origin is (300, 400),
  // and ToPixel(50, 50) gives (400, 300) again. The window size given to Root does not matter for
  // a world-space canvas, whose size comes from sizeDelta.
  m.origin = {canvas.projectedPivot_.x - root.pivot.x * m.scale, canvas.projectedPivot_.y + root.pivot.y * m.scale};
  return m;
}

PixelMap UiLayout::MapFor(const Canvas& canvas, int windowWidth, int windowHeight) {
  return canvas.IsWorldSpace() ? WorldMap(canvas) : ScreenMap(canvas, windowWidth, windowHeight);
}

NodeLayout UiLayout::Child(const NodeLayout& parent, const RectTransform& rt, const Transform& t,
                           Vec2& anchoredPosition) {
  NodeLayout n;
  n.toCanvas = parent.toCanvas;
  const Vec3 lp = t.localPosition();
  const Vec2 local{lp.x, lp.y};
  if (!Finite(rt.anchorMin) || !Finite(rt.anchorMax) || !Finite(rt.pivot) || !Finite(rt.sizeDelta) ||
      !Finite(rt.anchoredPosition) || !Finite(local)) {
    // Layout runs repeatedly, so the warning is given once per rect.
    if (!rt.reportedBad_) {
      rt.reportedBad_ = true;
      Log::Warning("UI", "rect of '", rt.gameObject().name(), "' has a value that is not a number; drawn empty");
    }
    // An empty rect at the parent's pivot keeps this node's rect and pivot free of the bad values,
    // so its children still have a usable frame.
    n.local = {parent.pivot, parent.pivot};
    n.pivot = parent.pivot;
    anchoredPosition = rt.anchoredPosition;
    return n;
  }
  const Vec2 psize = parent.local.Size();
  const Vec2 aMin = parent.local.min + rt.anchorMin * psize;
  const Vec2 aMax = parent.local.min + rt.anchorMax * psize;
  // The point that anchoredPosition is measured from. In a parent spanning 0 to 200, with both
  // anchors and the pivot at 0.5, it is 100; sizeDelta 100 and anchoredPosition 10 then put the
  // pivot at 110 and the rect at 60 to 160.
  const Vec2 reference = aMin + rt.pivot * (aMax - aMin);
  const Vec2 size = (aMax - aMin) + rt.sizeDelta;
  // A difference means code moved the Transform, so its position wins and anchoredPosition is
  // solved from it: parent pivot 100 and local x 30 give pivot 130, and with reference 100 an
  // anchoredPosition of 30.
  if (local != rt.syncedLocal_) {
    n.pivot = parent.pivot + local;
    anchoredPosition = n.pivot - reference;
  } else {
    anchoredPosition = rt.anchoredPosition;
    n.pivot = reference + anchoredPosition;
  }
  n.local.min = n.pivot - rt.pivot * size;
  n.local.max = n.local.min + size;
  // Scale about the pivot: canvas = parentMap(pivot + s * (p - pivot)).
  const Vec3 ls = t.localScale();
  // A scale axis that is not finite counts as 1; the animation scale multiplies on top.
  const Vec2 s = Vec2{std::isfinite(ls.x) ? ls.x : 1.f, std::isfinite(ls.y) ? ls.y : 1.f} * rt.animation_->scale;
  // The part of the scaling that does not depend on p. Under an unscaled parent, pivot 10 and
  // scale 2 give offset -10, so the point 10 maps to -10 + 20 = 10 and stays put.
  n.toCanvas.offset = parent.toCanvas.offset + parent.toCanvas.scale * (n.pivot - s * n.pivot);
  n.toCanvas.scale = parent.toCanvas.scale * s;
  return n;
}

NodeLayout UiLayout::ChildCommit(const NodeLayout& parent, RectTransform& rt, Transform& t) {
  Vec2 ap;
  NodeLayout n = Child(parent, rt, t, ap);
  if (!Finite(ap)) return n;
  rt.anchoredPosition = ap;
  const Vec2 local = n.pivot - parent.pivot;
  const Vec3 lp = t.localPosition();
  // Writes only on a real change, and keeps z.
  if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition({local.x, local.y, lp.z});
  // Must follow the write above, or the next pass would take the layout's own move for one made by
  // code.
  rt.syncedLocal_ = local;
  return n;
}

NodeLayout UiLayout::Of(const Transform& t, const Canvas*& canvas) {
  const GameObject& o = t.gameObject();
  if (const auto* c = FindFinal<Canvas>(o)) {
    canvas = c;
    const Input& in = Input::Current();
    return Root(*c, in.WindowWidth(), in.WindowHeight());
  }
  NodeLayout parent;
  if (const Transform* p = t.parent()) {
    parent = Of(*p, canvas);
  } else {
    canvas = nullptr;
  }
  const RectTransform* rt = FindRect(o);
  if (!rt) return parent;
  Vec2 ap;
  return Child(parent, *rt, t, ap);
}

// ---------------------------------------------------------------------------------------------
// RectTransform

void RectTransform::Stretch() {
  anchorMin = Vec2{0};
  anchorMax = Vec2{1};
  sizeDelta = Vec2{0};
  anchoredPosition = Vec2{0};
}

void RectTransform::Pin(Vec2 anchor, Vec2 size, Vec2 position) {
  // The pivot is left as it was, so `position` offsets whichever point of the rect the pivot
  // names.
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
}

UiRect RectTransform::Rect() const {
  const Canvas* canvas = nullptr;
  return UiLayout::Of(transform(), canvas).CanvasRect();
}

UiRect RectTransform::PixelRect() const {
  const Canvas* canvas = nullptr;
  const NodeLayout n = UiLayout::Of(transform(), canvas);
  // With no canvas there is no pixel mapping, and the rect is returned unconverted.
  if (!canvas) return n.CanvasRect();
  const Input& in = Input::Current();
  const PixelMap map = UiLayout::MapFor(*canvas, in.WindowWidth(), in.WindowHeight());
  if (!map.visible) return {};
  return map.ToPixels(n.CanvasRect());
}

Vec2 RectTransform::LayoutSize() const {
  const Canvas* canvas = nullptr;
  return UiLayout::Of(transform(), canvas).local.Size();
}

Canvas* RectTransform::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

}  // namespace bl
