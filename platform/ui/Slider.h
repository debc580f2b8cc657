#pragma once
// A value between minValue and maxValue shown as a fill: the fill rect's anchors are set so that
// it covers the share normalizedValue of its parent along `direction`, and the handle rect (if
// any) is pinned at that point. Dragging sets the value from the pointer when interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace bl {

enum class SlideDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
  BL_COMPONENT(Slider)

 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SlideDirection direction = SlideDirection::LeftToRight;
  bool wholeNumbers = false;  // round the value to whole numbers
  // Fires with the new value whenever SetValue (or a drag) changes it.
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to [minValue, maxValue]; NaN is ignored with a log line.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // The range is kept ordered: a minimum above the maximum moves the maximum up to it (and the
  // other way round); the value is clamped into the new range (notifying when it changes).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // (value - min) / (max - min), 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // Places the fill and handle rects for the current value; layout also does it every pass.
  void UpdateVisuals();

  void VisitRefs(RefVisitor& v) override {
    Selectable::VisitRefs(v);
    v(fillRect);
    v(handleRect);
    v(onValueChanged);
  }

 protected:
  bool OnPointerDown(const PointerData& p) override;
  void OnPointerMove(const PointerData& p) override;
  void OnLayout() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  void SetFromPointer(const PointerData& p);
  float value_ = 0.f;
  float minValue_ = 0.f;
  float maxValue_ = 1.f;
};

}  // namespace bl
