// The player's screen layout: UI size, safe margins, left-handed mirroring and joystick size, as
// the layout pass, the pointer and the draw see them.
#include <cmath>

#include "platform/ui/MirrorWithHand.h"
#include "platform/ui/ScreenLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

class ScreenLayoutTest : public UiTest {
 protected:
  void Set(float scale, float top, float bottom, bool mirrored = false, float joystick = 1.f) {
    ScreenLayout::Get().Set({scale, top, bottom, mirrored, joystick});
  }
  // A rect pinned in the top-left corner, 100 units in from both edges.
  RectTransform& Corner() {
    RectTransform& rt = Rect("Corner", nullptr, {130, 130}, {100, -100}, {0, 1});
    rt.pivot = {0, 1};
    return rt;
  }
};

TEST_F(ScreenLayoutTest, UiSizeMultipliesEveryScaleMode) {
  struct Case {
    CanvasScaleMode mode;
    float plain;  // 540 x 960 against 1080 x 1920
  };
  for (const Case c : {Case{CanvasScaleMode::Shrink, 0.5f}, Case{CanvasScaleMode::Expand, 0.5f},
                       Case{CanvasScaleMode::MatchWidthOrHeight, 0.5f}, Case{CanvasScaleMode::ConstantPixelSize, 1.f}}) {
    canvas->scaleMode = c.mode;
    Set(1.f, 0, 0);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.plain);
    Set(1.25f, 0, 0);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.plain * 1.25f) << static_cast<int>(c.mode);
    EXPECT_NEAR(canvas->Size().x, 540.f / (c.plain * 1.25f), 1e-2f) << "fewer canvas units fit the window";
  }
}

TEST_F(ScreenLayoutTest, OutOfRangeValuesAreClampedAndNaNKeepsTheOldOne) {
  Set(1.1f, 0.05f, 0.02f, false, 1.2f);
  int raised = 0;
  ScreenLayout::Get().changed.AddListener([&] { ++raised; });
  Set(NAN, 0.9f, -1.f, false, 9.f);
  const ScreenLayoutValues v = ScreenLayout::Current();
  EXPECT_FLOAT_EQ(v.scale, 1.1f);
  EXPECT_FLOAT_EQ(v.insetTop, 0.25f);
  EXPECT_FLOAT_EQ(v.insetBottom, 0.f);
  EXPECT_FLOAT_EQ(v.joystickScale, 2.f);
  EXPECT_EQ(raised, 1);
  Set(NAN, 0.9f, -1.f, false, 9.f);
  EXPECT_EQ(raised, 1) << "the same values again change nothing";
}

TEST_F(ScreenLayoutTest, SafeMarginsInsetTheRootRectButBackdropsStillFillTheWindow) {
  RectTransform& corner = Corner();
  RectTransform& bottom = Rect("Bottom Bar", nullptr, {300, 80}, {0, 0}, {0.5f, 0});
  bottom.pivot = {0.5f, 0};
  RectTransform& backdrop = Rect("Backdrop", nullptr, {0, 0});
  backdrop.Stretch();
  backdrop.gameObject().AddComponent<Image>();
  Button& behind = MakeButton("Behind", {100, 100}, {0, 0});
  behind.transform().SetAsFirstSibling();  // under the backdrop
  Frames(1);
  const UiRect cornerBefore = corner.PixelRect();

  Set(1.f, 0.05f, 0.1f);
  Frames(1);
  // 960 px high: 48 px kept clear at the top, 96 at the bottom.
  EXPECT_NEAR(corner.PixelRect().min.y, cornerBefore.min.y + 48.f, 0.01f);
  EXPECT_NEAR(corner.PixelRect().min.x, cornerBefore.min.x, 0.01f) << "sides are untouched";
  EXPECT_NEAR(bottom.PixelRect().max.y, 960.f - 96.f, 0.01f);
  EXPECT_NEAR(backdrop.PixelRect().Size().y, 960.f * 0.85f, 0.01f) << "its rect is the safe area";
  // ...but it is drawn over the whole window, and takes the pointer there too.
  const DrawList& drawn = Drawn();
  bool fullHeight = false;
  for (const UiQuad& q : drawn.uiQuads) fullHeight |= q.min.y <= 0.f && q.max.y >= 960.f;
  EXPECT_TRUE(fullHeight);
  EXPECT_EQ(UiSystem::Get().Raycast({270, 20}), backdrop.gameObject().GetComponent<Image>());
}

TEST_F(ScreenLayoutTest, MirroredWidgetsSwapSidesAndComeBack) {
  RectTransform& corner = Corner();
  RectTransform& offset = Rect("Offset", nullptr, {200, 100}, {-300, 50});
  offset.gameObject().AddComponent<MirrorWithHand>();
  corner.gameObject().AddComponent<MirrorWithHand>();
  RectTransform& still = Rect("Still", nullptr, {130, 130}, {100, -100}, {0, 1});
  Frames(1);
  const UiRect cornerBefore = corner.PixelRect(), offsetBefore = offset.PixelRect();

  Set(1.f, 0, 0, true);
  Frames(1);
  // Reflected across the window's centre line: 540 - x.
  EXPECT_NEAR(corner.PixelRect().max.x, 540.f - cornerBefore.min.x, 0.01f);
  EXPECT_NEAR(corner.PixelRect().min.y, cornerBefore.min.y, 0.01f);
  EXPECT_NEAR(offset.PixelRect().min.x, 540.f - offsetBefore.max.x, 0.01f);
  EXPECT_LT(still.PixelRect().min.x, 270.f) << "only MirrorWithHand widgets move";

  // A copy of a mirrored widget is not reflected twice.
  GameObject* copy = Instantiate(offset.gameObject(), &canvasObject->transform());
  ASSERT_NE(copy, nullptr);
  Frames(1);
  EXPECT_NEAR(copy->GetComponent<RectTransform>()->PixelRect().min.x, offset.PixelRect().min.x, 0.01f);

  // A widget disabled while the layout flips catches up when it comes back.
  offset.gameObject().SetActive(false);
  Set(1.f, 0, 0, false);
  offset.gameObject().SetActive(true);
  Frames(1);
  EXPECT_NEAR(corner.PixelRect().min.x, cornerBefore.min.x, 0.01f);
  EXPECT_NEAR(offset.PixelRect().min.x, offsetBefore.min.x, 0.01f);
}

// A joystick over the lower half with a base 300 wide (radius 150 units at size 1).
class ScreenLayoutJoystickTest : public ScreenLayoutTest {
 protected:
  void SetUp() override {
    ScreenLayoutTest::SetUp();
    RectTransform& area = Rect("Joystick", nullptr, Vec2{0});
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 0.5f};
    stick = &area.gameObject().AddComponent<FloatingJoystick>();
    RectTransform& base = Rect("Base", &area.transform(), {300, 300});
    base.gameObject().AddComponent<Image>().raycastTarget = false;
    RectTransform& knob = Rect("Handle", &base.transform(), {120, 120});
    knob.gameObject().AddComponent<Image>().raycastTarget = false;
    stick->background = &base;
    stick->handle = &knob;
    stick->deadZone = 0;
    Frames(1);
  }
  FloatingJoystick* stick = nullptr;
};

TEST_F(ScreenLayoutJoystickTest, JoystickSizeScalesTheRingTheKnobAndTheReach) {
  for (const float size : {0.75f, 1.f, 1.5f}) {
    Set(1.f, 0, 0, false, size);
    const Vec2 at{540, 450};
    Down(Px(at));
    Move(Px(at + Vec2{75, 0}));  // half of the unscaled radius
    Frames(1);
    EXPECT_FLOAT_EQ(stick->Radius(), 150.f * size);
    EXPECT_NEAR(stick->Horizontal(), 0.5f / size, 1e-4f) << "a bigger stick needs a longer drag";
    EXPECT_NEAR(stick->background->PixelRect().Size().x, 150.f * size, 0.01f) << "300 units at 0.5 px each";
    EXPECT_NEAR(stick->handle->PixelRect().Size().x, 60.f * size, 0.01f);
    const Vec2 knobOffset = stick->handle->PixelRect().Center() - stick->background->PixelRect().Center();
    EXPECT_NEAR(knobOffset.x, 75.f * 0.5f, 0.01f) << "the knob stays under the finger";
    Up(Px(at + Vec2{75, 0}));
    Frames(1);
  }
}

TEST_F(ScreenLayoutJoystickTest, TheRestingSpotSwapsSidesForTheLeftHand) {
  stick->hideWhenReleased = false;
  stick->restSpot = {0.7f, 0.4f};
  Frames(1);
  // The area is 1080 x 960 units: the spot is at (756, 384), 0.5 px per unit.
  EXPECT_NEAR(stick->background->PixelRect().Center().x, 378.f, 0.01f);
  Set(1.f, 0, 0, true);
  Frames(1);
  EXPECT_NEAR(stick->background->PixelRect().Center().x, 540.f - 378.f, 0.01f);
  EXPECT_NEAR(stick->background->PixelRect().Center().y, 960.f - 384.f * 0.5f, 0.01f);
  // A press still puts the base under the finger, and a release sends it back.
  Down({400, 800});
  Frames(1);
  EXPECT_NEAR(stick->background->PixelRect().Center().x, 400.f, 0.01f);
  Up({400, 800});
  Frames(1);
  EXPECT_NEAR(stick->background->PixelRect().Center().x, 162.f, 0.01f);
}

}  // namespace
}  // namespace bl::test
