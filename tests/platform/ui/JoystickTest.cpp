#include <cmath>

#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

// A joystick whose area is the lower half of the screen, a base 300 wide (radius 150 canvas
// units), dead zone 0.2 of the radius.
class JoystickTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RectTransform& area = Rect("Joystick", nullptr, Vec2{0});
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 0.5f};
    area.sizeDelta = Vec2{0};
    stick = &area.gameObject().AddComponent<FloatingJoystick>();
    RectTransform& base = Rect("Base", &area.transform(), {300, 300});
    base.gameObject().AddComponent<Image>().raycastTarget = false;
    RectTransform& knob = Rect("Handle", &base.transform(), {120, 120});
    knob.gameObject().AddComponent<Image>().raycastTarget = false;
    stick->background = &base;
    stick->handle = &knob;
    stick->deadZone = 0.2f;
    Frames(1);
  }
  // Press at a canvas point in the area, then drag by `offset` canvas units.
  void Drag(Vec2 at, Vec2 offset) {
    Down(Px(at));
    Move(Px(at + offset));
    Frames(1);
  }
  RectTransform& Base() { return *stick->background; }
  RectTransform& Handle() { return *stick->handle; }

  FloatingJoystick* stick = nullptr;
  const Vec2 start{400, 500};
};

struct DragCase {
  const char* name;
  Vec2 offset;     // canvas units
  Vec2 direction;  // expected
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, DirectionFromTheDrag) {
  const DragCase& c = GetParam();
  Drag(start, c.offset);
  EXPECT_NEAR(stick->Horizontal(), c.direction.x, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), c.direction.y, 1e-4f);
  EXPECT_LE(glm::length(stick->Direction()), 1.f + 1e-5f);
  // The handle shows the same, within the radius.
  const Vec2 handleOffset = Handle().Rect().Center() - Base().Rect().Center();
  EXPECT_LE(glm::length(handleOffset), stick->Radius() + 1e-3f);
  Up(Px(start + c.offset));
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0)) << "released";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDragTest,
    ::testing::Values(DragCase{"full_right", {150, 0}, {1, 0}},
                      DragCase{"beyond_the_radius", {0, 600}, {0, 1}},
                      DragCase{"full_diagonal", {-300, -300}, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
                      DragCase{"half_left", {-75, 0}, {-0.5f, 0}},
                      DragCase{"half_up", {0, 75}, {0, 0.5f}},
                      DragCase{"half_diagonal", {60, -45}, {0.4f, -0.3f}},
                      DragCase{"inside_dead_zone", {20, 20}, {0, 0}},
                      DragCase{"just_outside_dead_zone", {31, 0}, {31.f / 150.f, 0}},
                      DragCase{"no_move", {0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, BaseAppearsWhereThePointerGoesDown) {
  EXPECT_FALSE(Base().gameObject().activeSelf());  // hidden until touched
  Down(Px(start));
  Frames(1);
  EXPECT_TRUE(Base().gameObject().activeSelf());
  EXPECT_NEAR(Base().Rect().Center().x, start.x, 1e-3f);
  EXPECT_NEAR(Base().Rect().Center().y, start.y, 1e-3f);
  EXPECT_NEAR(Base().PixelRect().Center().x, Px(start).x, 1e-3f);
  // The handle follows, capped at the radius.
  Move(Px(start + Vec2{0, 400}));
  Frames(1);
  EXPECT_NEAR(Handle().Rect().Center().x, start.x, 1e-3f);
  EXPECT_NEAR(Handle().Rect().Center().y, start.y + 150, 1e-3f);
  // The base stays put while dragging; the next touch moves it.
  Up(Px(start + Vec2{0, 400}));
  Frames(1);
  EXPECT_FALSE(Base().gameObject().activeSelf());
  Drag({900, 200}, {10, 0});
  EXPECT_NEAR(Base().Rect().Center().x, 900, 1e-3f);
  EXPECT_NEAR(Base().Rect().Center().y, 200, 1e-3f);
}

TEST_F(JoystickTest, OnlyInsideItsArea) {
  Drag({400, 1500}, {150, 0});  // upper half of the screen
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_FALSE(stick->IsPressed());
  EXPECT_FALSE(UiSystem::Get().IsPointerConsumed(0));
}

TEST_F(JoystickTest, InactiveJoystickReportsZero) {
  In().PushKey(Key::D, true);
  Drag(start, {150, 0});
  EXPECT_EQ(stick->Direction(), Vec2(1, 0));
  stick->gameObject().SetActive(false);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(stick->Horizontal(), 0.f);
  Move(Px(start + Vec2{-150, 0}));
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  // Back on: the old pointer is gone, only the keys steer until the next touch.
  stick->gameObject().SetActive(true);
  Move(Px(start + Vec2{-150, 0}));
  Frames(1);
  EXPECT_FALSE(stick->IsPressed());
  EXPECT_EQ(stick->Direction(), Vec2(1, 0));
  // A disabled component is off too.
  stick->SetEnabled(false);
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(JoystickTest, KeysAddToThePointerClamped) {
  In().PushKey(Key::Right, true);
  In().PushKey(Key::W, true);
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(1, 1));  // keys alone, no pointer
  Drag(start, {-75, 0});
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);  // 1 - 0.5
  Move(Px(start + Vec2{150, 0}));
  Frames(1);
  EXPECT_EQ(stick->Horizontal(), 1.f);  // 1 + 1, clamped
  EXPECT_EQ(stick->PointerDirection(), Vec2(1, 0));
  stick->addSteer = false;
  EXPECT_EQ(stick->Vertical(), 0.f);
  In().SetSteer({-0.25f, 0});
  stick->addSteer = true;
  Frames(1);
  EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-6f);  // 1 + 1 - 0.25, clamped
}

TEST_F(JoystickTest, UiAboveTheAreaKeepsThePointer) {
  // Made after the joystick, so it lies on top of its area.
  Button& pause = MakeButton("Pause", {200, 200}, {0, 0});
  pause.gameObject().GetComponent<RectTransform>()->Pin({0, 0}, {200, 200}, {400, 500});
  Frames(1);
  Drag(start, {150, 0});
  EXPECT_FALSE(stick->IsPressed());
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_TRUE(pause.IsPressed());
  Up(Px(start));
  Frames(1);
  // A panel without a handler blocks it just the same.
  Destroy(pause);
  Frames(1);
  Drag(start, {150, 0});
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(JoystickTest, SecondFingerDoesNotTakeOver) {
  Down(Px(start), 1);
  Move(Px(start + Vec2{75, 0}), 1);
  Down(Px({800, 300}), 2);
  Move(Px(Vec2{800, 300} + Vec2{0, 150}), 2);
  Frames(1);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0.f, 1e-4f);
  Up(Px({800, 300}), 2);
  Frames(1);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  Up(Px(start), 1);
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(JoystickTest, RadiusFollowsTheBaseAndRange) {
  EXPECT_FLOAT_EQ(stick->Radius(), 150.f);
  stick->handleRange = 0.5f;
  EXPECT_FLOAT_EQ(stick->Radius(), 75.f);
  Drag(start, {75, 0});
  EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-4f);
  stick->background.Reset();
  EXPECT_FLOAT_EQ(stick->Radius(), 50.f);
}

TEST_F(JoystickTest, WorksInALandscapeWindow) {
  Window(1920, 1080);
  Frames(1);
  const Vec2 at{canvas->Size().x * 0.5f, 300};
  Drag(at, {-150, 0});
  EXPECT_NEAR(stick->Horizontal(), -1.f, 1e-4f);
  EXPECT_NEAR(Base().Rect().Center().x, at.x, 1e-2f);
}

}  // namespace
}  // namespace bl::test
