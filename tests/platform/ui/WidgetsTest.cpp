#include <cmath>
#include <limits>

#include "platform/render/TextMetrics.h"
#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

struct FillCase {
  float set;
  float expected;
};

class FillTest : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FillAmountIsClampedAndDrawn) {
  RectTransform& rt = Rect("bar", nullptr, {400, 40});
  Image& image = rt.gameObject().AddComponent<Image>();
  image.fillMethod = FillMethod::Vertical;
  image.SetFillAmount(GetParam().set);
  EXPECT_FLOAT_EQ(image.fillAmount(), GetParam().expected);
  Frames(1);
  // A fill of 0 adds no quad at all rather than an empty one, so the list is tested before a quad
  // is indexed.
  if (GetParam().expected == 0.f) {
    EXPECT_TRUE(Drawn().uiQuads.empty());  // nothing to show
  } else {
    ASSERT_EQ(Drawn().uiQuads.size(), 1u);
    EXPECT_FLOAT_EQ(Drawn().uiQuads[0].fillAmount, GetParam().expected);
    EXPECT_TRUE(Drawn().uiQuads[0].fillVertical);
  }
}

// Both infinities clamp to an end like any other number out of range. NaN fails every ordered
// comparison, so it is not a row here but has a test of its own.
INSTANTIATE_TEST_SUITE_P(Amounts, FillTest,
                         ::testing::Values(FillCase{-0.5f, 0.f}, FillCase{0.f, 0.f}, FillCase{0.3f, 0.3f},
                                           FillCase{1.f, 1.f}, FillCase{7.f, 1.f},
                                           FillCase{std::numeric_limits<float>::infinity(), 1.f},
                                           FillCase{-std::numeric_limits<float>::infinity(), 0.f}));

TEST_F(UiTest, NotANumberFillShowsNoneWithOneLinePerImage) {
  LogCapture log;
  Image& a = Rect("a", nullptr, {10, 10}).gameObject().AddComponent<Image>();
  for (int i = 0; i < 3; ++i) a.SetFillAmount(std::nanf(""));
  EXPECT_EQ(a.fillAmount(), 0.f);
  EXPECT_EQ(log.Count("fill amount"), 1);
  a.SetFillAmount(0.5f);
  EXPECT_EQ(a.fillAmount(), 0.5f);
}

TEST_F(UiTest, ImageDrawsItsSpriteAndColourInItsRect) {
  RectTransform& rt = Rect("icon", nullptr, {200, 100}, {0, 0});
  Image& image = rt.gameObject().AddComponent<Image>();
  image.SetSprite(sprites::kGear);
  image.color = {1, 0, 0, 0.5f};
  Frames(1);
  ASSERT_EQ(Drawn().uiQuads.size(), 1u);
  const UiQuad& q = Drawn().uiQuads[0];
  EXPECT_NE(q.texture, 0u);
  EXPECT_EQ(q.texture, SpriteLibrary::Find(sprites::kGear));
  EXPECT_EQ(q.color, image.color);
  EXPECT_EQ(q.min, Vec2(220, 455));
  EXPECT_EQ(q.max, Vec2(320, 505));
  // Invisible (alpha 0) and disabled images draw nothing.
  image.color.a = 0;
  Frames(1);
  EXPECT_TRUE(Drawn().uiQuads.empty());
  image.color.a = 1;
  image.SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(Drawn().uiQuads.empty());
}

TEST_F(UiTest, UnknownSpriteNameLogsOnceAndShowsPlainColour) {
  LogCapture log;
  Image& a = Rect("a", nullptr, {10, 10}).gameObject().AddComponent<Image>();
  Image& b = Rect("b", nullptr, {10, 10}).gameObject().AddComponent<Image>();
  a.SetSprite(sprites::kCheck);
  EXPECT_NE(a.sprite, 0u);
  a.SetSprite("no_such_icon");
  b.SetSprite("no_such_icon");
  a.SetSprite("no_such_icon");
  Frames(3);
  EXPECT_EQ(a.sprite, 0u);
  EXPECT_EQ(b.sprite, 0u);
  EXPECT_EQ(log.Count("no_such_icon"), 1);
  EXPECT_EQ(log.Count("", LogLevel::Warning), 1);
}

TEST_F(UiTest, TextDrawsScaledInItsBox) {
  RectTransform& rt = Rect("label", nullptr, {400, 100}, {0, 200});
  Text& text = rt.gameObject().AddComponent<Text>();
  text.text = "LEVEL 5";
  text.fontSize = 60;
  text.alignment = TextAlign::Left;
  text.bold = true;
  text.color = Colors::Yellow;
  Frames(1);
  ASSERT_EQ(Drawn().uiTexts.size(), 1u);
  const UiText& t = Drawn().uiTexts[0];
  EXPECT_EQ(t.text, "LEVEL 5");
  EXPECT_FLOAT_EQ(t.pixelSize, 30.f);
  // Centre (540, 1160): x 340..740 and y 1110..1210 in units become 170..370 and 355..405 in
  // pixels. PreferredSize below stays in units, hence 60 there and not 30.
  EXPECT_EQ(t.min, Vec2(170, 355));
  EXPECT_EQ(t.max, Vec2(370, 405));
  EXPECT_EQ(t.align, TextAlign::Left);
  EXPECT_TRUE(t.bold);
  EXPECT_EQ(t.color, Colors::Yellow);
  EXPECT_NEAR(text.PreferredSize().x, EstimateTextWidth("LEVEL 5", 60, true), 1e-3f);
  EXPECT_EQ(text.PreferredSize().y, 60.f);
  // Empty or too small: nothing.
  text.text.clear();
  Frames(1);
  EXPECT_TRUE(Drawn().uiTexts.empty());
  text.text = "x";
  text.fontSize = std::nanf("");
  Frames(1);
  EXPECT_TRUE(Drawn().uiTexts.empty());
}

TEST_F(UiTest, DrawOrderIsHierarchyOrder) {
  RectTransform& panel = Rect("panel", nullptr, {500, 500});
  panel.gameObject().AddComponent<Image>().color = {1, 0, 0, 1};
  RectTransform& a = Rect("a", &panel.transform(), {100, 100});
  a.gameObject().AddComponent<Image>().color = {0, 1, 0, 1};
  Rect("label", &a.transform(), {100, 100}).gameObject().AddComponent<Text>().text = "a";
  Rect("b", &panel.transform(), {100, 100}).gameObject().AddComponent<Image>().color = {0, 0, 1, 1};
  Frames(1);
  const DrawList& d = Drawn();
  // Parents come before children and a whole branch before the next sibling: panel, a, a's label,
  // b. uiOrder spans both kinds of item, and its index points into uiQuads or uiTexts according to
  // kind.
  ASSERT_EQ(d.uiOrder.size(), 4u);
  EXPECT_EQ(d.uiOrder[0].kind, UiItem::Kind::Quad);
  EXPECT_EQ(d.uiQuads[d.uiOrder[0].index].color, Color(1, 0, 0, 1));
  EXPECT_EQ(d.uiQuads[d.uiOrder[1].index].color, Color(0, 1, 0, 1));
  EXPECT_EQ(d.uiOrder[2].kind, UiItem::Kind::Text);
  EXPECT_EQ(d.uiQuads[d.uiOrder[3].index].color, Color(0, 0, 1, 1));
  // Inactive branches and disabled canvases are not drawn.
  a.gameObject().SetActive(false);
  Frames(1);
  // Hiding a takes its label along; panel and b remain.
  EXPECT_EQ(Drawn().uiOrder.size(), 2u);
  canvas->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(Drawn().uiOrder.empty());
}

TEST_F(UiTest, DrawsIntoATargetListLeavingTheWorldPart) {
  Rect("a", nullptr, {100, 100}).gameObject().AddComponent<Image>();
  DrawList frame;
  // The two meshes stand for the world part, which must survive. The UI part is cleared before
  // each refill, so one image gives one quad however many frames run.
  frame.meshes.resize(2);
  frame.AddUiQuad({});  // last frame's UI
  UiSystem::Get().SetDrawTarget(&frame);
  Frames(1);
  EXPECT_EQ(frame.meshes.size(), 2u);
  EXPECT_EQ(frame.uiQuads.size(), 1u);
  EXPECT_EQ(frame.uiOrder.size(), 1u);
  Frames(1);
  EXPECT_EQ(frame.uiQuads.size(), 1u);
  UiSystem::Get().SetDrawTarget(nullptr);
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads.size(), 1u);
}

// --- slider and scroll bar -------------------------------------------------------------------

class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RectTransform& rt = Rect("Slider", nullptr, {600, 60});  // 240..840 x 930..990
    rt.gameObject().AddComponent<Image>();  // the track, which takes the pointer
    slider = &rt.gameObject().AddComponent<Slider>();
    // Size 0 is enough, as the slider sizes the fill itself.
    RectTransform& fill = Rect("Fill", &rt.transform(), Vec2{0});
    fill.gameObject().AddComponent<Image>();
    slider->fillRect = &fill;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  float FillWidth() { return slider->fillRect->Rect().Size().x; }
  Slider* slider = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedToItsRange) {
  // The default range is 0..1, so the maximum is raised before the minimum to keep the range the
  // right way round. Later, 15 lies (15 - 10) / (20 - 10) = 0.5 along.
  slider->SetMaxValue(20);
  slider->SetMinValue(10);
  EXPECT_EQ(slider->value(), 10.f);  // pulled into the new range
  slider->SetValue(15);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  slider->SetValue(25);
  EXPECT_EQ(slider->value(), 20.f);
  slider->SetValue(-3);
  EXPECT_EQ(slider->value(), 10.f);
  // A maximum below the minimum drags the minimum down with it.
  slider->SetMaxValue(5);
  EXPECT_EQ(slider->minValue(), 5.f);
  EXPECT_EQ(slider->maxValue(), 5.f);
  EXPECT_EQ(slider->value(), 5.f);
  EXPECT_EQ(slider->normalizedValue(), 0.f);  // empty range
  LogCapture log;
  slider->SetValue(std::nanf(""));
  EXPECT_EQ(slider->value(), 5.f);
  EXPECT_EQ(log.Count("not a number"), 1);
}

TEST_F(SliderTest, FillWidthIsTheNormalizedValue) {
  // 0.6 must stay last: the direction checks below reuse it, expecting 600 x 0.6 = 360 wide and 60
  // x 0.6 = 36 high.
  for (float v : {0.f, 0.25f, 1.f, 0.6f}) {
    slider->SetValue(v);
    Frames(1);
    EXPECT_NEAR(FillWidth(), 600 * v, 1e-3f) << v;
  }
  EXPECT_NEAR(slider->fillRect->Rect().min.x, 240, 1e-3f);
  // Right to left keeps the fill at the right edge.
  slider->direction = SlideDirection::RightToLeft;
  Frames(1);
  EXPECT_NEAR(slider->fillRect->Rect().max.x, 840, 1e-3f);
  EXPECT_NEAR(FillWidth(), 360, 1e-3f);
  // Bottom to top fills the height instead.
  slider->direction = SlideDirection::BottomToTop;
  Frames(1);
  EXPECT_NEAR(slider->fillRect->Rect().Size().y, 36, 1e-3f);
  EXPECT_NEAR(FillWidth(), 600, 1e-3f);
}

// Listeners hear the clamped value, and only when it differs from the current one: 2 is reported
// as 1, then 3 gives 1 again and stays silent.
TEST_F(SliderTest, ChangesAreReportedOnce) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(2.f);
  slider->SetValue(3.f);  // clamped to 1 again: no change
  slider->SetValueWithoutNotify(0.1f);
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.f}));
  slider->wholeNumbers = true;
  // Without the wider range the 4 that 3.6 rounds to would be clamped to 1.
  slider->SetMaxValue(10);
  slider->SetValue(3.6f);
  EXPECT_EQ(slider->value(), 4.f);
}

TEST_F(SliderTest, DraggingSetsTheValue) {
  Frames(1);
  // The track runs 240..840, so 390 is 150 of 600 along.
  Down(Px({390, 960}));  // a quarter along
  Frames(1);
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  Move(Px({2000, 960}));  // past the end
  Frames(1);
  EXPECT_EQ(slider->value(), 1.f);
  Up(Px({2000, 960}));
  slider->interactable = false;
  Frames(1);
  // The left end would set 0 if the slider still took input.
  Down(Px({240, 960}));
  Frames(1);
  EXPECT_EQ(slider->value(), 1.f);
}

TEST_F(UiTest, ScrollBarHandleShowsSizeAndValue) {
  RectTransform& track = Rect("Track", nullptr, {800, 40});  // 140..940
  ScrollBar& bar = track.gameObject().AddComponent<ScrollBar>();
  RectTransform& handle = Rect("Handle", &track.transform(), Vec2{0});
  handle.gameObject().AddComponent<Image>();
  bar.handleRect = &handle;
  struct Case {
    float size, value;
    float min, max;  // handle x range
  };
  // The handle is size x 800 long and starts at 140 + value x (800 - length). Size 0.25 at value 1
  // is 200 long, from 140 + 600 = 740 to 940. Size is clamped to 0..1 first: 3 fills the track and
  // leaves value no effect, -1 gives an empty handle.
  for (const Case& c : {Case{1, 0, 140, 940}, Case{0.25f, 0, 140, 340}, Case{0.25f, 1, 740, 940},
                        Case{0.5f, 0.5f, 340, 740}, Case{0, 0.5f, 540, 540}, Case{3, 0.2f, 140, 940},
                        Case{-1, 1, 940, 940}}) {
    bar.SetSize(c.size);
    bar.SetValue(c.value);
    Frames(1);
    EXPECT_NEAR(handle.Rect().min.x, c.min, 1e-3f) << c.size << " " << c.value;
    EXPECT_NEAR(handle.Rect().max.x, c.max, 1e-3f) << c.size << " " << c.value;
    EXPECT_NEAR(handle.Rect().Size().y, 40, 1e-3f);
  }
  EXPECT_EQ(bar.size(), 0.f);
  bar.SetValue(-4);
  EXPECT_EQ(bar.value(), 0.f);
}

TEST_F(UiTest, ScrollBarDragKeepsTheGrabPoint) {
  RectTransform& track = Rect("Track", nullptr, {800, 40});  // 140..940
  ScrollBar& bar = track.gameObject().AddComponent<ScrollBar>();
  RectTransform& handle = Rect("Handle", &track.transform(), Vec2{0});
  handle.gameObject().AddComponent<Image>();
  bar.handleRect = &handle;
  bar.SetSize(0.25f);  // handle 200 long, 600 to travel
  Frames(1);
  Down(Px({190, 960}));  // on the handle, 50 in
  // Press and move are pushed before a single frame, so both must be handled in order within it.
  // Centring the handle under the pointer instead would give (390 - 140) / 600, about 0.42.
  Move(Px({490, 960}));  // 300 further: half the travel
  Frames(1);
  EXPECT_NEAR(bar.value(), 0.5f, 1e-4f);
  Up(Px({490, 960}));
  Frames(1);
}

}  // namespace
}  // namespace bl::test
