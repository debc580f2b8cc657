// Layout groups place run-time children in sibling order, skip inactive ones and follow
// re-ordering; a warm layout pass allocates nothing.
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace bl::test {
namespace {

class LayoutGroupTest : public UiTest {
 protected:
  // A 600 x 400 panel at the canvas centre; its bottom-left corner is at canvas (240, 760).
  RectTransform& Panel() { return panel ? *panel : *(panel = &Rect("Panel", nullptr, {600, 400})); }
  RectTransform& Child(const std::string& name, Vec2 size) { return Rect(name, &Panel().transform(), size, {37, -91}); }
  // The child's rect relative to the panel's bottom-left corner.
  UiRect InPanel(const RectTransform& rt) {
    const UiRect p = Panel().Rect(), r = rt.Rect();
    return {r.min - p.min, r.max - p.min};
  }
  void Layout() { UiSystem::Get().Layout(); }
  RectTransform* panel = nullptr;
};

void ExpectAt(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

TEST_F(LayoutGroupTest, HorizontalRowFollowsSiblingOrderSkipsInactiveAndReorders) {
  auto& row = Panel().gameObject().AddComponent<HorizontalLayoutGroup>();
  row.padding = {10, 0, 20, 0};  // left 10, top 20
  row.spacing = 5;
  RectTransform& a = Child("a", {100, 50});
  RectTransform& b = Child("b", {60, 80});
  RectTransform& c = Child("c", {40, 40});
  Layout();
  // Upper-left: from x 10 rightwards, tops at 400 - 20.
  ExpectAt(InPanel(a), {10, 330}, {110, 380}, "a");
  ExpectAt(InPanel(b), {115, 300}, {175, 380}, "b");
  ExpectAt(InPanel(c), {180, 340}, {220, 380}, "c");

  b.gameObject().SetActive(false);  // leaves no gap
  Layout();
  ExpectAt(InPanel(c), {115, 340}, {155, 380}, "c after b hid");

  c.transform().SetAsFirstSibling();  // "moved to the front of its container"
  b.gameObject().SetActive(true);
  Layout();
  ExpectAt(InPanel(c), {10, 340}, {50, 380}, "c first");
  ExpectAt(InPanel(a), {55, 330}, {155, 380}, "a second");
  ExpectAt(InPanel(b), {160, 300}, {220, 380}, "b last");
  EXPECT_EQ(row.PreferredSize(), Vec2(10 + 40 + 5 + 100 + 5 + 60, 20 + 80));
}

TEST_F(LayoutGroupTest, AlignmentAndControlledSizes) {
  struct Case {
    TextAnchor anchor;
    Vec2 firstMin;  // of a 100 x 50 child, then a 60 x 80 child, spacing 10, no padding
  };
  // Block: 170 x 80 in 600 x 400; children aligned across the row by the same anchor.
  const Case cases[] = {{TextAnchor::UpperLeft, {0, 350}},     {TextAnchor::MiddleCenter, {215, 175}},
                        {TextAnchor::LowerRight, {430, 0}},    {TextAnchor::UpperRight, {430, 350}},
                        {TextAnchor::LowerLeft, {0, 0}}};
  auto& row = Panel().gameObject().AddComponent<HorizontalLayoutGroup>();
  row.spacing = 10;
  RectTransform& a = Child("a", {100, 50});
  Child("b", {60, 80});
  for (const Case& k : cases) {
    row.childAlignment = k.anchor;
    Layout();
    ExpectAt(InPanel(a), k.firstMin, k.firstMin + Vec2{100, 50}, "anchor " + std::to_string(int(k.anchor)));
  }
  // Controlled: equal shares of the padded width and the full height.
  row.controlChildWidth = row.controlChildHeight = true;
  row.padding = {20, 20, 10, 10};
  Layout();
  ExpectAt(InPanel(a), {20, 10}, {295, 390}, "controlled a");
}

TEST_F(LayoutGroupTest, VerticalColumnRunsTopDown) {
  auto& column = Panel().gameObject().AddComponent<VerticalLayoutGroup>();
  column.spacing = 4;
  column.childAlignment = TextAnchor::UpperCenter;
  RectTransform& a = Child("a", {100, 50});
  RectTransform& b = Child("b", {200, 30});
  Layout();
  ExpectAt(InPanel(a), {250, 350}, {350, 400}, "a");
  ExpectAt(InPanel(b), {200, 316}, {400, 346}, "b");
  b.transform().SetAsFirstSibling();
  Layout();
  ExpectAt(InPanel(b), {200, 370}, {400, 400}, "b first");
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheTopLeft) {
  auto& grid = Panel().gameObject().AddComponent<GridLayoutGroup>();
  grid.cellSize = {150, 100};
  grid.spacing = {20, 10};
  grid.padding = {10, 10, 5, 5};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&Child("cell" + std::to_string(i), {1, 1}));
  // Flexible: (600 - 20 + 20) / 170 = 3 columns.
  EXPECT_EQ(grid.ColumnsFor(600, 5), 3);
  Layout();
  ExpectAt(InPanel(*cells[0]), {10, 295}, {160, 395}, "0");
  ExpectAt(InPanel(*cells[2]), {350, 295}, {500, 395}, "2");
  ExpectAt(InPanel(*cells[3]), {10, 185}, {160, 285}, "3 starts the second row");

  // Run-time reordering as the shop does it: an item moved to the front takes cell 0.
  cells[4]->transform().SetAsFirstSibling();
  cells[1]->gameObject().SetActive(false);
  Layout();
  ExpectAt(InPanel(*cells[4]), {10, 295}, {160, 395}, "4 moved first");
  ExpectAt(InPanel(*cells[0]), {180, 295}, {330, 395}, "0 second");
  ExpectAt(InPanel(*cells[3]), {10, 185}, {160, 285}, "3 takes the place 1 left");

  grid.constraint = GridConstraint::FixedColumnCount;
  grid.constraintCount = 2;
  Layout();
  ExpectAt(InPanel(*cells[2]), {10, 185}, {160, 285}, "2 columns");
  EXPECT_EQ(grid.PreferredSize(), Vec2(20 + 150 * 2 + 20, 10 + 100 * 2 + 10));
  grid.constraint = GridConstraint::FixedRowCount;
  grid.constraintCount = 1;
  EXPECT_EQ(grid.ColumnsFor(600, 4), 4);
}

TEST_F(LayoutGroupTest, GroupWinsOverCodePlacementAndAFrameShowsIt) {
  auto& row = Panel().gameObject().AddComponent<HorizontalLayoutGroup>();
  RectTransform& a = Child("a", {100, 50});
  Frames(1);
  // Code moves the child; the group puts it back on the next pass.
  a.transform().SetLocalPosition({123, 45, 0});
  Frames(1);
  ExpectAt(InPanel(a), {0, 350}, {100, 400}, "back in the row");
  // A child created at run time (the shop's buttons) is placed on the next frame.
  RectTransform& late = Child("late", {50, 50});
  Frames(1);
  ExpectAt(InPanel(late), {100, 350}, {150, 400}, "late child");
  // Turned off, the group leaves the children where they are.
  row.SetEnabled(false);
  late.transform().SetAsFirstSibling();
  Frames(1);
  ExpectAt(InPanel(late), {100, 350}, {150, 400}, "group off");
}

TEST_F(LayoutGroupTest, WarmLayoutAllocatesNothing) {
  auto& grid = Panel().gameObject().AddComponent<GridLayoutGroup>();
  auto& rowObject = Child("row", {600, 100});
  rowObject.gameObject().AddComponent<HorizontalLayoutGroup>().spacing = 3;
  for (int i = 0; i < 12; ++i) {
    Child("cell", {10, 10}).gameObject().AddComponent<Image>();
    Rect("tile", &rowObject.transform(), {40, 40}).gameObject().AddComponent<Image>();
  }
  grid.cellSize = {90, 90};
  Frames(3);
  const long before = AllocationCount();
  Frames(10);
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace bl::test
