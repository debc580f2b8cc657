/*
 * Checks how a canvas picks its scale for a window and how RectTransform turns anchors, pivot,
 * size and position into rects. Rect() answers in canvas units with y up from the bottom-left,
 * PixelRect() in window pixels with y down from the top-left. Tests write the fields, often read
 * the rects straight away, then run frames so the layout pass can write the Transforms and take in
 * moves made through them. Unless a test resizes it, the window is 540 x 960, half a pixel per
 * canvas unit.
 */
#include <cmath>

#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

// The checks are non-fatal, so one failure still reports the other edges; `what` names the case,
// since the failing line is in this helper.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const char* what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

// `scale` is window pixels per canvas unit, so `size` is the window divided by it: 1920 / 0.5625 =
// 3413.33.
struct ScaleCase {
  const char* name;
  int width, height;
  CanvasScaleMode mode;
  // 0 follows the width ratio, 1 the height ratio; rows for the other modes leave it at 0.
  float match;
  float scale;
  Vec2 size;  // canvas units
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ScaleAndSizeFollowTheWindow) {
  const ScaleCase& c = GetParam();
  canvas->scaleMode = c.mode;
  canvas->matchWidthOrHeight = c.match;
  Window(c.width, c.height);
  EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
  EXPECT_NEAR(canvas->Size().x, c.size.x, 0.05f);
  EXPECT_NEAR(canvas->Size().y, c.size.y, 0.05f);
  // The canvas rect always covers the window exactly.
  const UiRect px = canvasObject->GetComponent<RectTransform>()->PixelRect();
  ExpectRect(px, {0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)}, c.name);
}

// For 1920 x 1080 the ratios to the reference are 1.7778 across and 0.5625 down. Shrink expects
// the smaller, Expand the larger. "match half" expects their geometric mean, sqrt(1.7778 * 0.5625)
// = 1; a plain average would give 1.17.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasScaleTest,
    ::testing::Values(
        ScaleCase{"reference", 1080, 1920, CanvasScaleMode::Shrink, 0, 1.f, {1080, 1920}},
        ScaleCase{"portrait half", 540, 960, CanvasScaleMode::Shrink, 0, 0.5f, {1080, 1920}},
        ScaleCase{"tall phone", 1080, 2400, CanvasScaleMode::Shrink, 0, 1.f, {1080, 2400}},
        ScaleCase{"landscape", 1920, 1080, CanvasScaleMode::Shrink, 0, 0.5625f, {3413.33f, 1920}},
        ScaleCase{"landscape expand", 1920, 1080, CanvasScaleMode::Expand, 0, 1920.f / 1080.f, {1080, 607.5f}},
        ScaleCase{"match width", 1920, 1080, CanvasScaleMode::MatchWidthOrHeight, 0, 1920.f / 1080.f, {1080, 607.5f}},
        ScaleCase{"match height", 1920, 1080, CanvasScaleMode::MatchWidthOrHeight, 1, 0.5625f, {3413.33f, 1920}},
        ScaleCase{"match half", 1920, 1080, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 1.f, {1920, 1080}},
        ScaleCase{"constant", 800, 600, CanvasScaleMode::ConstantPixelSize, 0, 1.f, {800, 600}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so spaces must
      // go.
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(UiTest, BadReferenceResolutionFallsBackWithOneLine) {
  LogCapture log;
  // One zero and one NaN component. The expected 0.5 is what a 1080 x 1920 reference gives in this
  // window, and the second call proves the warning isn't repeated.
  canvas->referenceResolution = {0, std::nanf("")};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(log.Count("reference resolution"), 1);
}

// Size is the anchor span times the parent size plus sizeDelta; the pivot sits at the point
// between the anchors plus position. For "stretch with margins": 1080 - 40 = 1040 wide about x =
// 540, so 20 to 1060.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
  Vec2 min, max;  // canvas units, in a 1080 x 1920 canvas
};

class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayoutTest, RectFromAnchorsPivotAndSize) {
  const RectCase& c = GetParam();
  RectTransform& rt = Rect("r", nullptr, Vec2{0});
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.sizeDelta = c.sizeDelta;
  rt.anchoredPosition = c.position;
  // Read before any frame, so the rect must follow the fields just written. In pixels the y edges
  // trade places: "centred" spans 910 to 1010 units, which is 455 to 505 px from the top.
  ExpectRect(rt.Rect(), c.min, c.max, c.name);
  // Pixels: half scale, y down.
  ExpectRect(rt.PixelRect(), {c.min.x * 0.5f, 960 - c.max.y * 0.5f}, {c.max.x * 0.5f, 960 - c.min.y * 0.5f}, c.name);
  // Layout leaves the same rect (and keeps it on the next pass).
  Frames(2);
  // Layout also reads Transform moves back into anchoredPosition, so a pass that took its own
  // write for a move would make the rect drift here.
  ExpectRect(rt.Rect(), c.min, c.max, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910}, {640, 1010}},
        RectCase{"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {450, 890}, {650, 990}},
        RectCase{"top right corner", {1, 1}, {1, 1}, {1, 1}, {150, 150}, {-20, -20}, {910, 1750}, {1060, 1900}},
        RectCase{"bottom left pivot", {0, 0}, {0, 0}, {0, 0}, {300, 50}, {40, 60}, {40, 60}, {340, 110}},
        RectCase{"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {20, 50}, {1060, 1870}},
        RectCase{"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}, {0, 0}, {1080, 200}},
        RectCase{"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {540, 1920}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(UiTest, ChildrenAreLaidOutInsideTheirParents) {
  RectTransform& panel = Rect("panel", nullptr, {600, 400}, {100, 0});  // 340..940 x 760..1160
  RectTransform& bar = Rect("bar", &panel.transform(), Vec2{0});
  bar.anchorMin = {0, 1};
  bar.anchorMax = {1, 1};
  bar.pivot = {0.5f, 1};
  bar.sizeDelta = {-20, 80};  // 10 in from each side, 80 high, at the top
  // Anchored to the middle of the bar's left edge, (350, 1120); 30 to the right puts its centre at
  // (380, 1120).
  RectTransform& icon = Rect("icon", &bar.transform(), {40, 40}, {30, 0}, {0, 0.5f});
  ExpectRect(panel.Rect(), {340, 760}, {940, 1160}, "panel");
  ExpectRect(bar.Rect(), {350, 1080}, {930, 1160}, "bar");
  ExpectRect(icon.Rect(), {360, 1100}, {400, 1140}, "icon");
  // An object without a RectTransform passes its parent's rect on.
  GameObject& group = scene->CreateObject("group", &panel.transform());
  RectTransform& inGroup = Rect("inGroup", &group.transform(), Vec2{0});
  inGroup.Stretch();
  ExpectRect(inGroup.Rect(), {340, 760}, {940, 1160}, "through a plain object");
  EXPECT_EQ(icon.GetCanvas(), canvas);
}

TEST_F(UiTest, WindowResizeMovesAnchoredRects) {
  // The inset is in canvas units, so its pixels follow the scale: 10 units are 5 px in portrait
  // and 5.625 px in landscape.
  RectTransform& corner = Rect("pause", nullptr, {100, 100}, {-10, -10}, {1, 1});
  corner.pivot = {1, 1};
  Frames(1);
  ExpectRect(corner.PixelRect(), {485, 5}, {535, 55}, "portrait");
  Window(1920, 1080);  // landscape: 0.5625 pixels per unit
  Frames(1);
  const float k = 0.5625f;
  ExpectRect(corner.PixelRect(), {1920 - 110 * k, 10 * k}, {1920 - 10 * k, 110 * k}, "landscape");
}

TEST_F(UiTest, LayoutKeepsTheTransformAtThePivot) {
  RectTransform& panel = Rect("panel", nullptr, {400, 400}, {100, 200});
  RectTransform& child = Rect("child", &panel.transform(), {50, 50}, {-30, 40});
  Frames(1);
  // With centred anchors and pivots throughout, localPosition, measured from the parent's pivot,
  // equals anchoredPosition.
  EXPECT_NEAR(panel.transform().localPosition().x, 100, 1e-3f);
  EXPECT_NEAR(panel.transform().localPosition().y, 200, 1e-3f);
  EXPECT_NEAR(child.transform().localPosition().x, -30, 1e-3f);
  EXPECT_NEAR(child.transform().localPosition().y, 40, 1e-3f);

  // Moving the Transform by code (as a tween would) moves the rect: the world position of one
  // element can be given to another.
  child.transform().SetPosition(panel.transform().position() + Vec3{0, -100, 0});
  Frames(1);
  // The layout pass has turned the move into an offset from the anchor: the panel's centre is
  // (640, 1160), so 100 below it is (640, 1060).
  EXPECT_NEAR(child.anchoredPosition.x, 0, 1e-3f);
  EXPECT_NEAR(child.anchoredPosition.y, -100, 1e-3f);
  ExpectRect(child.Rect(), {640 - 25, 1060 - 25}, {640 + 25, 1060 + 25}, "moved");
  // And anchoredPosition still works afterwards.
  child.anchoredPosition = {0, 0};
  Frames(1);
  ExpectRect(child.Rect(), {615, 1135}, {665, 1185}, "anchored again");
}

TEST_F(UiTest, CopyPlacedAtAWorldPositionLandsThere) {
  RectTransform& target = Rect("target", nullptr, {80, 80}, {-300, 500});
  // Anchored to the bottom-left while the target is anchored to the centre, so copying the
  // target's offset would miss; the copy needs (240, 1460) from its own anchor.
  RectTransform& item = Rect("item", nullptr, {60, 60}, {0, 0}, {0, 0});
  // Lets layout place the target's Transform before its world position is read.
  Frames(1);
  GameObject* copy = Instantiate(item.gameObject(), target.transform().position(), IdentityRotation(),
                                 &canvasObject->transform());
  ASSERT_NE(copy, nullptr);
  Frames(1);
  EXPECT_NEAR(copy->GetComponent<RectTransform>()->Rect().Center().x, target.Rect().Center().x, 1e-3f);
  EXPECT_NEAR(copy->GetComponent<RectTransform>()->Rect().Center().y, target.Rect().Center().y, 1e-3f);
}

TEST_F(UiTest, ScaleGrowsTheRectAndItsChildrenAboutThePivot) {
  RectTransform& panel = Rect("panel", nullptr, {200, 100}, Vec2{0});  // 440..640 x 910..1010
  panel.pivot = {0, 0};  // pivot at the bottom-left corner
  // Makes up for the moved pivot, so the unscaled rect is still 440..640 x 910..1010.
  panel.anchoredPosition = {-100, -50};
  RectTransform& child = Rect("child", &panel.transform(), {20, 20}, {10, 10}, {1, 1});
  child.pivot = {1, 1};
  panel.transform().SetLocalScale({2, 3, 1});
  ExpectRect(panel.Rect(), {440, 910}, {840, 1210}, "panel");
  // The child hangs off the top-right corner: that corner moved, the offsets scaled.
  ExpectRect(child.Rect(), {440 + 2 * 190, 910 + 3 * 90}, {440 + 2 * 210, 910 + 3 * 110}, "child");
  // Scale changes the drawn rect, not the size that layout works with.
  EXPECT_EQ(panel.LayoutSize(), Vec2(200, 100));
}

TEST_F(UiTest, NotANumberDrawsNothingWithOneLine) {
  LogCapture log;
  RectTransform& bad = Rect("bad", nullptr, {100, 100});
  bad.gameObject().AddComponent<Image>();
  bad.sizeDelta.x = std::nanf("");
  // Several frames, so a warning repeated on each pass would be counted.
  Frames(3);
  EXPECT_EQ(log.Count("not a number"), 1);
  EXPECT_TRUE(Drawn().uiQuads.empty());
  const UiRect r = bad.Rect();
  EXPECT_EQ(r.Size(), Vec2(0));
}

TEST_F(UiTest, RectOutsideACanvasIsItsOwnSize) {
  GameObject& loose = scene->CreateObject("loose");
  auto& rt = loose.AddComponent<RectTransform>();
  // With no canvas the anchor adds nothing, as if the parent were an empty rect at the origin: 10
  // x 20 centred on (5, 5).
  rt.Pin({0.5f, 0.5f}, {10, 20}, {5, 5});
  ExpectRect(rt.Rect(), {0, -5}, {10, 15}, "loose");
  EXPECT_EQ(rt.GetCanvas(), nullptr);
}

}  // namespace
}  // namespace bl::test
