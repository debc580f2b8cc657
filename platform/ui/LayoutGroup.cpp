/*
 * Places a group's children by writing their rect fields, which the ordinary rect layout then
 * turns into positions. Both ArrangeIn versions walk the children once to count or measure them
 * and once to place them; between the walks, BlockOrigin aligns the whole block inside the
 * padding. PreferredSize repeats the measuring without writing anything. Padding, spacing and cell
 * sizes go through Finite0, so a bad number counts as 0 instead of spreading to the children.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Layout_internal.h"

namespace bl {

namespace {
float Finite0(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

void LayoutGroup::OnEnable() {
  if (RectTransform* rt = UiLayout::FindRect(gameObject())) rt->group_ = this;
}

void LayoutGroup::OnDisable() {
  if (RectTransform* rt = UiLayout::FindRect(gameObject()); rt && rt->group_.get() == this) rt->group_ = nullptr;
}

void LayoutGroup::Arrange() {
  const RectTransform* rt = UiLayout::FindRect(gameObject());
  // Without a RectTransform the group arranges its children in a zero-sized rect.
  ArrangeIn(rt ? rt->LayoutSize() : Vec2{0});
}

Vec2 LayoutGroup::AlignmentFactors() const {
  const int i = static_cast<int>(childAlignment);
  // Depends on TextAnchor listing three columns per row, upper row first. MiddleRight is 5, so
  // column 2 and row 1 give (1, 0.5); UpperLeft is 0 and gives (0, 1), as y grows upwards.
  const int column = i % 3, row = i / 3;  // row 0 = upper
  return {0.5f * static_cast<float>(column), 1.f - 0.5f * static_cast<float>(row)};
}

Vec2 LayoutGroup::BlockOrigin(Vec2 size, Vec2 content) const {
  const Vec2 lo{Finite0(padding.left), Finite0(padding.bottom)};
  const Vec2 inner = size - lo - Vec2{Finite0(padding.right), Finite0(padding.top)};
  // Size 200 with padding 10 on both sides leaves 180; content 100, centred, starts at 10 + 80 *
  // 0.5 = 50. Content too large makes the difference negative, so it overflows according to the
  // alignment: 220 starts at -10.
  return lo + (inner - content) * AlignmentFactors();
}

void LayoutGroup::Place(RectTransform& child, Vec2 corner, Vec2 size) {
  child.anchorMin = child.anchorMax = Vec2{0};
  child.sizeDelta = size;
  // anchoredPosition places the pivot, not the corner: corner 20, pivot 0.5 and size 100 give 70,
  // from which layout gets the left edge 20 back.
  child.anchoredPosition = corner + child.pivot * size;
  // The group's place wins over a Transform moved by code since the last pass.
  const Vec3 lp = child.transform().localPosition();
  // Marking the present local position as already synced makes UiLayout::Child use the
  // anchoredPosition set above.
  child.syncedLocal_ = {lp.x, lp.y};
}

Vec2 LayoutGroup::CurrentSize(const RectTransform& child, Vec2 parentSize) {
  // Stretched anchors add their share of the parent: anchors 0 and 1 in a parent of 300 with
  // sizeDelta -20 give 280. After Place the anchors are equal and this is just sizeDelta.
  const Vec2 s = (child.anchorMax - child.anchorMin) * parentSize + child.sizeDelta;
  return {std::max(Finite0(s.x), 0.f), std::max(Finite0(s.y), 0.f)};
}

namespace {

// The children a group places, in sibling order.
template <class Fn>
void ForEachPlaced(const GameObject& o, Fn&& fn) {
  for (Transform* t : o.transform().children()) {
    GameObject& c = t->gameObject();
    // Tests the child's own flag, so children still count when an ancestor is inactive.
    if (!c.activeSelf()) continue;
    if (RectTransform* rt = UiLayout::FindRect(c)) fn(*rt);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void LinearLayoutGroup::ArrangeIn(Vec2 size) {
  // Indices into Vec2, 0 for x and 1 for y, so one body serves both rows and columns.
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  const bool controlMain = vertical_ ? controlChildHeight : controlChildWidth;
  const bool controlCross = vertical_ ? controlChildWidth : controlChildHeight;
  const float gap = Finite0(spacing);
  const Vec2 inner = glm::max(size - Vec2{Finite0(padding.left) + Finite0(padding.right),
                                          Finite0(padding.bottom) + Finite0(padding.top)},
                              Vec2{0});
  int count = 0;
  float length = 0.f;
  ForEachPlaced(gameObject(), [&](RectTransform& c) {
    length += CurrentSize(c, size)[main];
    ++count;
  });
  // Also protects the division by count below.
  if (count == 0) return;
  const float gaps = gap * static_cast<float>(count - 1);
  // An inner length of 320 with three children and gap 10 gives (320 - 20) / 3 = 100 each. Gaps
  // wider than the space give 0, not a negative size.
  const float share = std::max((inner[main] - gaps) / static_cast<float>(count), 0.f);
  if (controlMain) length = share * static_cast<float>(count);
  length += gaps;

  Vec2 block{0};
  block[main] = length;
  // The block takes the full cross extent, so alignment on that axis is applied to each child
  // separately below.
  block[cross] = inner[cross];
  const Vec2 origin = BlockOrigin(size, block);
  const float crossAlign = AlignmentFactors()[cross];
  // Horizontal rows run from the left edge, vertical columns from the top edge.
  float at = vertical_ ? origin.y + length : origin.x;
  ForEachPlaced(gameObject(), [&](RectTransform& c) {
    // Read before Place overwrites the child's anchors and size, so it matches what the first walk
    // measured.
    Vec2 s = CurrentSize(c, size);
    if (controlMain) s[main] = share;
    if (controlCross) s[cross] = inner[cross];
    Vec2 corner{0};
    corner[cross] = origin[cross] + (inner[cross] - s[cross]) * crossAlign;
    if (vertical_) {
      // `at` is the top edge still free, while Place wants the bottom corner, so the height comes
      // off first. With origin 0, heights 60 and 40 and gap 10, `at` starts at 110 and the corners
      // land at 50 and 0.
      at -= s.y;
      corner.y = at;
      at -= gap;
    } else {
      corner.x = at;
      at += s.x + gap;
    }
    Place(c, corner, s);
  });
}

Vec2 LinearLayoutGroup::PreferredSize() const {
  const RectTransform* self = UiLayout::FindRect(gameObject());
  const Vec2 size = self ? self->LayoutSize() : Vec2{0};
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  int count = 0;
  Vec2 need{0};
  ForEachPlaced(gameObject(), [&](RectTransform& c) {
    // Stretched children count at the size they have in the group's present rect, so the result
    // depends on that rect.
    const Vec2 s = CurrentSize(c, size);
    need[main] += s[main];
    need[cross] = std::max(need[cross], s[cross]);
    ++count;
  });
  if (count > 1) need[main] += Finite0(spacing) * static_cast<float>(count - 1);
  return need + Vec2{Finite0(padding.left) + Finite0(padding.right), Finite0(padding.bottom) + Finite0(padding.top)};
}

// ---------------------------------------------------------------------------------------------

int GridLayoutGroup::ColumnsFor(float width, int childCount) const {
  const int n = std::max(childCount, 1);
  const int fixed = std::max(constraintCount, 1);
  switch (constraint) {
    case GridConstraint::FixedColumnCount: return fixed;
    // Division rounded up: 7 children in 3 rows need 3 columns.
    case GridConstraint::FixedRowCount: return (n + fixed - 1) / fixed;
    case GridConstraint::Flexible: break;
  }
  const float inner = Finite0(width) - Finite0(padding.left) - Finite0(padding.right);
  const float step = Finite0(cellSize.x) + Finite0(spacing.x);
  // A step of zero or less cannot limit the columns, so all children go in one row.
  if (!(step > 0.f)) return n;
  // n cells need n * cell + (n - 1) * spacing.
  const int fit = static_cast<int>(std::floor((inner + Finite0(spacing.x)) / step + 1e-4f));
  return std::clamp(fit, 1, n);
}

void GridLayoutGroup::ArrangeIn(Vec2 size) {
  int count = 0;
  ForEachPlaced(gameObject(), [&](RectTransform&) { ++count; });
  if (count == 0) return;
  const int columns = ColumnsFor(size.x, count);
  const int rows = (count + columns - 1) / columns;
  const Vec2 cell = glm::max(Vec2{Finite0(cellSize.x), Finite0(cellSize.y)}, Vec2{0});
  const Vec2 gap{Finite0(spacing.x), Finite0(spacing.y)};
  // A fixed column count may exceed the number of children; counting only the filled columns lets
  // 2 children in a 5 column grid be aligned as a block 2 wide.
  const int usedColumns = std::min(columns, count);
  const Vec2 block{cell.x * static_cast<float>(usedColumns) + gap.x * static_cast<float>(usedColumns - 1),
                   cell.y * static_cast<float>(rows) + gap.y * static_cast<float>(rows - 1)};
  const Vec2 origin = BlockOrigin(size, block);
  int i = 0;
  ForEachPlaced(gameObject(), [&](RectTransform& c) {
    const int column = i % columns, row = i / columns;
    // Rows descend from the top of the block. Two rows of height 100 with gap 10 make it 210 high,
    // so the bottom corners lie 110 and 0 above the origin.
    const Vec2 corner{origin.x + static_cast<float>(column) * (cell.x + gap.x),
                      origin.y + block.y - static_cast<float>(row + 1) * cell.y - static_cast<float>(row) * gap.y};
    Place(c, corner, cell);
    ++i;
  });
}

Vec2 GridLayoutGroup::PreferredSize() const {
  const RectTransform* self = UiLayout::FindRect(gameObject());
  int count = 0;
  ForEachPlaced(gameObject(), [&](RectTransform&) { ++count; });
  const Vec2 pad{Finite0(padding.left) + Finite0(padding.right), Finite0(padding.bottom) + Finite0(padding.top)};
  // Returns early because zero rows would otherwise subtract a gap.
  if (count == 0) return pad;
  const int columns = std::min(ColumnsFor(self ? self->LayoutSize().x : 0.f, count), count);
  const int rows = (count + columns - 1) / columns;
  const Vec2 cell = glm::max(Vec2{Finite0(cellSize.x), Finite0(cellSize.y)}, Vec2{0});
  return pad + Vec2{cell.x * static_cast<float>(columns) + Finite0(spacing.x) * static_cast<float>(columns - 1),
                    cell.y * static_cast<float>(rows) + Finite0(spacing.y) * static_cast<float>(rows - 1)};
}

}  // namespace bl
