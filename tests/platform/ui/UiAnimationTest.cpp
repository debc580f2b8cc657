// UI triggers change what shows: the rect's scale (layout, drawing and hits) and the target
// graphic's colour, through an animator's state and its clip curves.
#include "platform/anim/UiGraph.h"
#include "platform/core/Time.h"
#include "platform/ui/UiAnimation.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace bl::test {
namespace {

class UiAnimationTest : public UiTest {
 protected:
  // A 200 x 100 button at the canvas centre, with the stock UI graph and its triggers bound to
  // the button's events as content binds them.
  Button& AnimatedButton() {
    Button& b = MakeButton("Button", {200, 100}, {0, 0});
    animator = &AddUiAnimation(b.gameObject());
    Animator* a = animator;
    b.onPress.AddListener([a] { a->SetTrigger(ui_triggers::kPressed); });
    b.onRelease.AddListener([a] { a->SetTrigger(ui_triggers::kRelease); });
    b.onClick.AddListener([a] { a->SetTrigger(ui_triggers::kClick); });
    return b;
  }
  float DrawnWidth() {
    EXPECT_FALSE(Drawn().uiQuads.empty());
    return Drawn().uiQuads.empty() ? 0.f : Drawn().uiQuads[0].max.x - Drawn().uiQuads[0].min.x;
  }
  Animator* animator = nullptr;
};

TEST_F(UiAnimationTest, PressShrinksAndHoldsReleaseAndClickComeBack) {
  Button& b = AnimatedButton();
  Frames(2);
  const float rest = DrawnWidth();  // 200 units at 0.5 px per unit
  EXPECT_FLOAT_EQ(rest, 100.f);
  const Vec2 centre = Px(FromCentre({0, 0}));
  Down(centre);
  Frames(30);
  EXPECT_NEAR(DrawnWidth(), rest * 0.92f, 0.01f) << "held down: shrunk";
  EXPECT_NEAR(b.gameObject().GetComponent<RectTransform>()->Rect().Size().x, 200 * 0.92f, 0.01f) << "layout sees the scale";
  EXPECT_EQ(b.transform().localScale(), Vec3(1.f)) << "the Transform's own scale is left alone";
  Up(centre);
  // Release, then Click: a punch above the rest size, then back to rest.
  float peak = 0.f;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    peak = std::max(peak, DrawnWidth());
  }
  EXPECT_GT(peak, rest * 1.05f);
  EXPECT_NEAR(DrawnWidth(), rest, 0.01f);
  EXPECT_TRUE(animator->IsInState("Normal"));
}

TEST_F(UiAnimationTest, APressDuringTheReleaseFadeShrinksFromWhatShows) {
  Button& b = MakeButton("Button", {200, 100}, {0, 0});
  Animator* a = &AddUiAnimation(b.gameObject());
  b.onPress.AddListener([a] { a->SetTrigger(ui_triggers::kPressed); });
  b.onRelease.AddListener([a] { a->SetTrigger(ui_triggers::kRelease); });
  Frames(2);
  const Vec2 centre = Px(FromCentre({0, 0}));
  Down(centre);
  Frames(30);
  Up(centre);
  Frames(3);  // part way back up
  Down(centre);
  float last = DrawnWidth();
  EXPECT_LT(last, 99.f);
  // Shrinks again from where it stood: never back up to full size first.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    const float w = DrawnWidth();
    EXPECT_LE(w, last + 1e-3f) << "frame " << i << ": grew from " << last << " to " << w;
    last = w;
  }
  EXPECT_NEAR(last, 92.f, 0.01f);
}

TEST_F(UiAnimationTest, BounceLoopsUntilStopBounceAndSelectedTintsTheGraphic) {
  RectTransform& rt = Rect("Dock", nullptr, {100, 100});
  Image& image = rt.gameObject().AddComponent<Image>();
  image.color = {0.5f, 0.5f, 0.5f, 1};
  Animator& a = AddUiAnimation(rt.gameObject());
  auto& ui = *rt.gameObject().GetComponent<UiAnimation>();
  a.SetTrigger(ui_triggers::kBounce);
  float lo = 9, hi = 0;
  for (int i = 0; i < 120; ++i) {  // two seconds: more than two periods
    Frames(1);
    lo = std::min(lo, ui.CurrentScale().x);
    hi = std::max(hi, ui.CurrentScale().x);
  }
  EXPECT_NEAR(lo, 1.f, 0.01f);
  EXPECT_NEAR(hi, 1.12f, 0.01f);
  a.SetTrigger(ui_triggers::kStopBounce);
  Frames(30);
  EXPECT_NEAR(ui.CurrentScale().x, 1.f, 1e-4f);

  // The selection flash tints the drawn colour, not the image's own colour.
  a.SetTrigger(ui_triggers::kSelected);
  Color warmest{1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) {
    Frames(1);
    const Color drawn = Drawn().uiQuads.at(0).color;
    if (drawn.b < warmest.b) warmest = drawn;
  }
  EXPECT_LT(warmest.b, 0.5f * 0.6f) << "the flash shows in the drawn colour";
  EXPECT_EQ(image.color, Color(0.5f, 0.5f, 0.5f, 1));
  Frames(30);
  EXPECT_EQ(Drawn().uiQuads.at(0).color, image.color);
}

TEST_F(UiAnimationTest, PlaysWhileTheGameIsPausedAndStopsWhenOff) {
  AnimatedButton();
  Time::SetTimeScale(0.f);  // the pause dialog's buttons still answer
  Down(Px(FromCentre({0, 0})));
  Frames(30);
  EXPECT_NEAR(DrawnWidth(), 92.f, 0.01f);
  // Turned off, the widget shows its own size and colour again.
  animator->gameObject().GetComponent<UiAnimation>()->SetEnabled(false);
  Frames(1);
  EXPECT_NEAR(DrawnWidth(), 100.f, 0.01f);
}

TEST_F(UiAnimationTest, CopiesAnimateOnTheirOwn) {
  Button& b = AnimatedButton();
  Frames(2);
  GameObject& copy = *engine->Instantiate(b.gameObject(), &canvasObject->transform());
  copy.GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  Frames(1);
  copy.GetComponent<Animator>()->SetTrigger(ui_triggers::kPressed);
  Frames(30);
  EXPECT_NEAR(copy.GetComponent<UiAnimation>()->CurrentScale().x, 0.92f, 1e-4f);
  EXPECT_NEAR(b.gameObject().GetComponent<UiAnimation>()->CurrentScale().x, 1.f, 1e-4f);
}

TEST_F(UiAnimationTest, WarmAnimatedFramesAllocateNothing) {
  for (int i = 0; i < 10; ++i) {
    RectTransform& rt = Rect("Item", nullptr, {80, 80}, {float(i * 90 - 450), 0});
    rt.gameObject().AddComponent<Image>();
    AddUiAnimation(rt.gameObject()).SetTrigger(i % 2 ? ui_triggers::kBounce : ui_triggers::kActive);
  }
  Frames(5);
  const long before = AllocationCount();
  Frames(60);
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace bl::test
