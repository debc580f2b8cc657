#pragma once
// Layout groups place the children of their object, in sibling order, on every layout pass
// before those children are laid out. Children that are inactive or have no RectTransform are
// skipped and leave no gap; moving a child (SetAsFirstSibling, SetSiblingIndex) moves it in the
// row, column or grid on the next pass. A placed child is pinned to its parent's bottom-left
// corner (anchors 0, 0) at the computed place; its own pivot and scale are kept. Whatever set
// the child's position before (anchoredPosition, its Transform) is overridden.
//
// Horizontal rows run left to right, vertical columns top to bottom, grids fill rows from the
// top-left. `childAlignment` places the block of children inside the padded rect when they do not
// fill it, and each child across a row or column.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace bl {

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct RectOffset {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
};

class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children now inside a rect of this object's size; layout passes call it.
  void Arrange();
  // Places the children inside a rect of `size` canvas units (this object's layout size).
  virtual void ArrangeIn(Vec2 size) = 0;
  // Size the children need, padding included, for this object's current width (canvas units).
  virtual Vec2 PreferredSize() const = 0;

  // Keep the object's RectTransform informed; subclasses that override these call them first.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  LayoutGroup() = default;
  // Where a block of `content` fits in the padded rect of `size`, per childAlignment: the block's
  // bottom-left corner.
  Vec2 BlockOrigin(Vec2 size, Vec2 content) const;
  // 0 left / bottom, 0.5 centre, 1 right / top.
  Vec2 AlignmentFactors() const;
  // Pins a child's rect with its bottom-left corner at `corner` (parent layout space) and this size.
  static void Place(RectTransform& child, Vec2 corner, Vec2 size);
  // The child's size as it is laid out now, in a parent of `parentSize`.
  static Vec2 CurrentSize(const RectTransform& child, Vec2 parentSize);
};

// One row (Horizontal) or column (Vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  // Along the row (column): the children share the padded length equally (minus spacing);
  // across it: each child fills the padded extent. Off: each keeps its own size on that axis.
  bool controlChildWidth = false;
  bool controlChildHeight = false;

  void ArrangeIn(Vec2 size) override;
  Vec2 PreferredSize() const override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
  BL_COMPONENT(HorizontalLayoutGroup)

 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
  BL_COMPONENT(VerticalLayoutGroup)

 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

enum class GridConstraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };

// Cells of `cellSize`, rows filled left to right from the top. Flexible fits as many columns as
// the padded width takes (at least one); FixedColumnCount / FixedRowCount use constraintCount
// (at least 1). Children are sized to the cell.
class GridLayoutGroup final : public LayoutGroup {
  BL_COMPONENT(GridLayoutGroup)

 public:
  Vec2 cellSize{100.f};
  Vec2 spacing{0.f};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void ArrangeIn(Vec2 size) override;
  Vec2 PreferredSize() const override;
  // Columns used for a rect of this width and this many children.
  int ColumnsFor(float width, int childCount) const;
};

}  // namespace bl
