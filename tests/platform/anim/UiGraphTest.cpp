// UI clip curves (values at times) and the UI state graph builder, driven through an animator.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/UiGraph.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

TEST(UiCurves, ValuesAtTimes) {
  UiClipCurves linear;
  linear.ease = CurveEase::Linear;
  linear.Scale(0.5f, 2.f).Scale(0.f, 1.f).Scale(1.f, Vec2{1.f, 3.f});  // added out of order
  linear.Tint(0.2f, Color{1, 0, 0, 1}).Tint(0.6f, Color{0, 0, 1, 0});
  struct Case {
    float time;
    Vec2 scale;
    Color color;
  };
  const Case cases[] = {
      {-1.f, {1, 1}, {1, 0, 0, 1}},          // before the first key: the first value
      {0.f, {1, 1}, {1, 0, 0, 1}},
      {0.25f, {1.5f, 1.5f}, {0.875f, 0, 0.125f, 0.875f}},
      {0.5f, {2, 2}, {0.25f, 0, 0.75f, 0.25f}},
      {0.75f, {1.5f, 2.5f}, {0, 0, 1, 0}},   // past the last colour key: its value
      {9.f, {1, 3}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 s = linear.ScaleAt(c.time);
    const Color k = linear.ColorAt(c.time);
    EXPECT_NEAR(s.x, c.scale.x, 1e-5f) << c.time;
    EXPECT_NEAR(s.y, c.scale.y, 1e-5f) << c.time;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(k[i], c.color[i], 1e-5f) << c.time << " channel " << i;
  }
  // Smooth easing: same ends, slower start.
  UiClipCurves smooth = linear;
  smooth.ease = CurveEase::Smooth;
  EXPECT_NEAR(smooth.ScaleAt(0.5f).x, 2.f, 1e-5f);
  EXPECT_NEAR(smooth.ScaleAt(0.125f).x, 1.f + 0.15625f, 1e-5f);  // smoothstep(0.25)
  // A key at an existing time replaces it; empty curves change nothing.
  linear.Scale(0.5f, 4.f);
  EXPECT_EQ(linear.scale.size(), 3u);
  EXPECT_NEAR(linear.ScaleAt(0.5f).x, 4.f, 1e-5f);
  const UiClipCurves none;
  EXPECT_EQ(none.ScaleAt(0.3f), Vec2(1.f));
  EXPECT_EQ(none.ColorAt(0.3f), Color(1, 1, 1, 1));
}

class UiGraphTest : public test::EngineTest {
 protected:
  Animator& MakeAnimator(AnimatorControllerPtr graph) {
    GameObject& o = MakeScene().CreateObject("Widget");
    Animator& a = o.AddComponent<Animator>();
    a.SetController(std::move(graph));
    return a;
  }
};

TEST_F(UiGraphTest, StockGraphHasEveryUiTriggerAndReturnsToNormal) {
  Animator& a = MakeAnimator(StockUiGraph());
  EXPECT_TRUE(a.IsInState("Normal"));
  for (const char* t : {ui_triggers::kPressed, ui_triggers::kRelease, ui_triggers::kClick, ui_triggers::kBounce,
                        ui_triggers::kStopBounce, ui_triggers::kSelected, ui_triggers::kActive})
    EXPECT_GE(a.controller()->FindTrigger(t), 0) << t;

  // Pressed holds while the finger stays down.
  a.SetTrigger(ui_triggers::kPressed);
  Frames(30);
  EXPECT_TRUE(a.IsInState("Pressed"));
  EXPECT_NEAR(a.currentState()->ui.ScaleAt(a.stateTime()).x, 0.92f, 1e-5f);
  // One-shots go back to Normal.
  a.SetTrigger(ui_triggers::kClick);
  Frames(1);
  EXPECT_TRUE(a.IsInState("Click"));
  Frames(30);
  EXPECT_TRUE(a.IsInState("Normal"));
  // A loop keeps playing through its own trigger, and stops on StopBounce.
  a.SetTrigger(ui_triggers::kBounce);
  Frames(20);
  const float t = a.stateTime();
  a.SetTrigger(ui_triggers::kBounce);
  Frames(1);
  EXPECT_GT(a.stateTime(), t) << "a second Bounce restarted the loop";
  Frames(120);
  EXPECT_TRUE(a.IsInState("Bounce"));
  a.SetTrigger(ui_triggers::kStopBounce);
  Frames(30);
  EXPECT_TRUE(a.IsInState("Normal"));
  // isSelected restarts on every trigger (the shop flashes it again and again).
  a.SetTrigger(ui_triggers::kSelected);
  Frames(5);
  a.SetTrigger(ui_triggers::kSelected);
  Frames(1);
  EXPECT_TRUE(a.IsInState("isSelected"));
  EXPECT_LT(a.stateTime(), 0.03f);
}

TEST_F(UiGraphTest, CustomClipsAndABadNextState) {
  LogCapture log;
  UiClip glow{"Glow"};
  glow.length = 0.5f;
  glow.curves.Tint(0.f, {1, 1, 1, 1}).Tint(0.5f, {1, 0, 0, 1});
  glow.next = "Nowhere";
  UiClip normal{"Normal"};
  normal.loop = true;
  normal.curves.Scale(0.f, 0.5f);
  const UiClip clips[] = {glow, normal};
  auto graph = MakeUiGraph("Custom", clips);
  EXPECT_EQ(log.Count("Nowhere"), 1);
  EXPECT_EQ(graph->states().size(), 2u);  // the given Normal replaced the plain one
  EXPECT_EQ(graph->state(graph->defaultState())->ui.ScaleAt(0).x, 0.5f);
  Animator& a = MakeAnimator(graph);
  a.SetTrigger("Glow");
  Frames(60);
  EXPECT_TRUE(a.IsInState("Glow")) << "without a known next state the clip holds";
  EXPECT_EQ(a.currentState()->ui.ColorAt(a.stateTime()), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace bl
