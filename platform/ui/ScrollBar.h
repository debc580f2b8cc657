#pragma once
// A scroll bar: a handle whose length is `size` of the track (its parent's rect) and whose
// position along the remaining length is `value`, both in [0, 1]. Health bars use `size` as the
// filled share. Dragging moves the handle when interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace bl {

class ScrollBar : public Selectable {
  BL_COMPONENT(ScrollBar)

 public:
  Ref<RectTransform> handleRect;
  SlideDirection direction = SlideDirection::LeftToRight;
  // Fires with the new value when SetValue (or a drag) changes it.
  Event<float> onValueChanged;

  // Clamped to [0, 1]; NaN is ignored with a log line.
  float size() const { return size_; }
  void SetSize(float s);
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  // Places the handle for the current size and value; layout also does it every pass.
  void UpdateVisuals();

  void VisitRefs(RefVisitor& v) override {
    Selectable::VisitRefs(v);
    v(handleRect);
    v(onValueChanged);
  }

 protected:
  bool OnPointerDown(const PointerData& p) override;
  void OnPointerMove(const PointerData& p) override;
  void OnLayout() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  void DragTo(const PointerData& p);
  float size_ = 0.2f;
  float value_ = 0.f;
  float grabOffset_ = 0.f;  // where along the handle it was grabbed, canvas units
};

}  // namespace bl
