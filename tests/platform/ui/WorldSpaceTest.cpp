#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

// A health bar above a monster: a world canvas 200 x 40 with its pivot at the bottom centre.
class WorldSpaceTest : public UiTest {
 protected:
  // The base set-up supplies the scene and a screen canvas. The bar is a second canvas, parented
  // to the monster so that moving the monster moves the bar.
  void SetUp() override {
    UiTest::SetUp();
    monster = &scene->CreateObject("Monster");
    monster->transform().SetPosition({3, 0, 10});
    GameObject& barObject = scene->CreateObject("HealthBar", &monster->transform());
    barObject.transform().SetLocalPosition({0, 2, 0});
    auto& rt = barObject.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 40};
    rt.pivot = {0.5f, 0};
    bar = &barObject.AddComponent<Canvas>();
    bar->renderMode = CanvasRenderMode::WorldSpace;
    RectTransform& fill = Rect("Fill", &barObject.transform(), Vec2{0});
    // The fill covers the whole bar, so its quad's bounds are the bar's bounds.
    fill.Stretch();
    fillImage = &fill.gameObject().AddComponent<Image>();
    fillImage->color = Colors::Red;
    // A fake camera: x, y straight to pixels around (270, 480), in front when z > 0.
    UiSystem::Get().SetWorldToScreen([this](const Vec3& w, Vec2& px, float& distance) {
      ++projections;
      px = {270 + w.x * 10, 480 - w.y * 10};
      distance = w.z;
      return w.z > 0;
    });
  }
  // Tells the bar's quad from the others by its red colour; null when it was not drawn. The result
  // points into the draw list, so fetch it again after each frame.
  const UiQuad* BarQuad() {
    for (const UiQuad& q : Drawn().uiQuads)
      if (q.color == Colors::Red) return &q;
    return nullptr;
  }

  GameObject* monster = nullptr;
  Canvas* bar = nullptr;
  Image* fillImage = nullptr;
  int projections = 0;
};

TEST_F(WorldSpaceTest, PivotFollowsTheProjectedPosition) {
  Frames(1);
  ASSERT_NE(BarQuad(), nullptr);
  EXPECT_TRUE(bar->WasOnScreen());
  // Head at (3, 2, 10) -> (300, 460); fixed pixel size: 200 x 40 units at 0.5 px per unit.
  EXPECT_EQ(BarQuad()->min, Vec2(250, 440));
  // The pivot is the bottom centre: 50 px go to each side of x 300, and all 20 px go up from y
  // 460.
  EXPECT_EQ(BarQuad()->max, Vec2(350, 460));
  EXPECT_EQ(fillImage->gameObject().GetComponent<RectTransform>()->PixelRect().min, Vec2(250, 440));
  // It follows its owner.
  monster->transform().SetPosition({-2, 0, 10});
  Frames(1);
  EXPECT_EQ(BarQuad()->min, Vec2(200, 440));
  EXPECT_GE(projections, 2);
}

TEST_F(WorldSpaceTest, ScaleWithDistance) {
  bar->worldSizing = WorldCanvasSizing::ScaleWithDistance;
  // The width scales by referenceDistance / distance: 10 / 10 keeps 100 px, 10 / 20 halves it to
  // 50.
  bar->referenceDistance = 10;
  Frames(1);
  EXPECT_FLOAT_EQ(BarQuad()->max.x - BarQuad()->min.x, 100);
  monster->transform().SetPosition({3, 0, 20});
  Frames(1);
  EXPECT_FLOAT_EQ(BarQuad()->max.x - BarQuad()->min.x, 50);
}

TEST_F(WorldSpaceTest, HiddenBehindTheCamera) {
  monster->transform().SetPosition({3, 0, -5});
  Frames(1);
  EXPECT_EQ(BarQuad(), nullptr);
  EXPECT_FALSE(bar->WasOnScreen());
  // The pixel rect of a hidden canvas's child is empty too, rather than left at its last place.
  EXPECT_EQ(fillImage->gameObject().GetComponent<RectTransform>()->PixelRect().Size(), Vec2(0));
}

TEST_F(WorldSpaceTest, DrawnUnderScreenCanvasesNearestOnTop) {
  Rect("hud", nullptr, {100, 100}).gameObject().AddComponent<Image>().color = Colors::Blue;
  // The copy brings its own bar along. The screen canvas was created before both bars yet draws
  // last: the kind of canvas decides first, then distance, farthest first.
  GameObject* other = Instantiate(*monster, Vec3{0, 0, 5}, IdentityRotation());
  other->GetComponentInChildren<Image>()->color = Colors::Green;
  Frames(1);
  const DrawList& d = Drawn();
  ASSERT_EQ(d.uiQuads.size(), 3u);
  EXPECT_EQ(d.uiQuads[0].color, Colors::Red);    // 10 away
  EXPECT_EQ(d.uiQuads[1].color, Colors::Green);  // 5 away
  EXPECT_EQ(d.uiQuads[2].color, Colors::Blue);   // the screen canvas
}

TEST_F(WorldSpaceTest, NeverTakesThePointer) {
  Button& onBar = fillImage->gameObject().AddComponent<Button>();
  int clicks = 0;
  onBar.onClick.AddListener([&] { ++clicks; });
  Frames(1);
  // The middle of the bar, which spans 250..350 x 440..460.
  Tap({300, 450});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(UiSystem::Get().Raycast({300, 450}), nullptr);
  EXPECT_FALSE(UiSystem::Get().IsPointerConsumed(0));
}

TEST_F(UiTest, WorldCanvasThroughTheListCamera) {
  GameObject& o = scene->CreateObject("Label");
  o.transform().SetPosition({0, 0, 10});
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = {100, 100};
  Canvas& c = o.AddComponent<Canvas>();
  c.renderMode = CanvasRenderMode::WorldSpace;
  o.AddComponent<Image>();
  Frames(1);
  EXPECT_FALSE(c.WasOnScreen());  // no camera known yet
  // Eye at the origin looking along +Z; the point straight ahead lands mid-window.
  DrawList list;
  list.hasCamera = true;
  list.camera.view = Mat4(1.f);
  // Left-handed, so +Z is forward, with clip depth -1..1; the aspect matches the 540 x 960 window.
  list.camera.projection = glm::perspectiveLH_NO(glm::radians(60.f), 540.f / 960.f, 0.3f, 100.f);
  // No frame is run: the canvas is projected through this list's camera on the spot.
  UiSystem::Get().DrawInto(list);
  ASSERT_TRUE(c.WasOnScreen());
  EXPECT_NEAR(c.ProjectedPivot().x, 270, 1e-3f);
  EXPECT_NEAR(c.ProjectedPivot().y, 480, 1e-3f);
  ASSERT_EQ(list.uiQuads.size(), 1u);
  EXPECT_NEAR(list.uiQuads[0].min.x, 245, 1e-3f);
  // Above the eye goes up the screen.
  o.transform().SetPosition({0, 1, 10});
  UiSystem::Get().DrawInto(list);
  EXPECT_LT(c.ProjectedPivot().y, 480);
  o.transform().SetPosition({0, 0, -10});
  UiSystem::Get().DrawInto(list);
  EXPECT_FALSE(c.WasOnScreen());
}

TEST_F(UiTest, DrawsIntoTheRenderSystemThroughTheMainCamera) {
  RenderSystem& render = RenderSystem::Get();
  render.SetViewport(1080, 1920);  // twice the window: the UI still places in window pixels
  GameObject& eye = scene->CreateObject("Camera");
  eye.transform().SetPosition({0, 0, -10});  // looking along +Z at the origin
  eye.AddComponent<Camera>();
  GameObject& label = scene->CreateObject("Label");
  label.AddComponent<RectTransform>().sizeDelta = {100, 20};
  Canvas& c = label.AddComponent<Canvas>();
  c.renderMode = CanvasRenderMode::WorldSpace;
  label.AddComponent<Image>();
  Rect("hud", nullptr, {100, 100}).gameObject().AddComponent<Text>().text = "HUD";
  Frames(1);
  // The reference stays bound to the render system's list, so the checks after later frames see
  // its new contents.
  const DrawList& d = render.drawList();
  EXPECT_TRUE(d.hasCamera);
  ASSERT_EQ(d.uiQuads.size(), 1u);
  ASSERT_EQ(d.uiTexts.size(), 1u);
  ASSERT_TRUE(c.WasOnScreen());
  EXPECT_NEAR(c.ProjectedPivot().x, 270, 1e-2f);
  EXPECT_NEAR(c.ProjectedPivot().y, 480, 1e-2f);
  EXPECT_NEAR(d.uiQuads[0].min.x, 270 - 25, 1e-2f);
  Frames(1);
  EXPECT_EQ(d.uiOrder.size(), 2u);  // refilled, not appended
  // The UI went to the render system's list, so its own list stays empty.
  EXPECT_TRUE(Drawn().uiOrder.empty());
  label.transform().SetPosition({0, 0, -20});  // behind the camera
  Frames(1);
  EXPECT_FALSE(c.WasOnScreen());
  EXPECT_EQ(d.uiQuads.size(), 0u);
}

// A headless run wants no draw list: the UI lays out, places world canvases and takes the
// pointer as when drawn, and appends nothing.
TEST_F(UiTest, WithNoDrawListWantedItLaysOutAndDrawsNothing) {
  RenderSystem& render = RenderSystem::Get();
  render.SetDrawListWanted(false);
  GameObject& eye = scene->CreateObject("Camera");
  eye.transform().SetPosition({0, 0, -10});
  eye.AddComponent<Camera>();
  GameObject& label = scene->CreateObject("Label");
  label.AddComponent<RectTransform>().sizeDelta = {100, 20};
  Canvas& c = label.AddComponent<Canvas>();
  c.renderMode = CanvasRenderMode::WorldSpace;
  label.AddComponent<Image>();
  Button& button = MakeButton("Go", {100, 100}, {0, 0});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  Frames(1);
  const DrawList& d = render.drawList();
  EXPECT_TRUE(d.uiOrder.empty());
  EXPECT_TRUE(d.uiQuads.empty());
  EXPECT_TRUE(Drawn().uiOrder.empty());
  ASSERT_TRUE(c.WasOnScreen());
  EXPECT_NEAR(c.ProjectedPivot().x, 270, 1e-2f);
  Tap(Px(FromCentre(Vec2{0})));
  EXPECT_EQ(clicks, 1);
  label.transform().SetPosition({0, 0, -20});  // behind the camera
  Frames(1);
  EXPECT_FALSE(c.WasOnScreen());
}

}  // namespace
}  // namespace bl::test
