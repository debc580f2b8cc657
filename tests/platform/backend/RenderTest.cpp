// Draws hand-built DrawLists in a real window on a private Xvfb (software GL) and checks the
// pixels that come back.
#define GLM_ENABLE_EXPERIMENTAL
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/backend/GlRenderer.h"
#include "platform/backend/Png.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDisplay.h"

namespace bl {
namespace {

constexpr int kW = 270, kH = 480;

// World -> eye for a camera at `eye` looking at `target` (left-handed, eye looks along +Z).
Mat4 LookAtView(Vec3 eye, Vec3 target) {
  const Mat4 world = glm::translate(Mat4(1.f), eye) * glm::mat4_cast(LookRotation(target - eye));
  return glm::inverse(world);
}

const Color kClear{0.1f, 0.2f, 0.4f, 1};
const Color kGround{0.35f, 0.3f, 0.25f, 1};

struct Frame {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  glm::ivec3 At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y));
    return n;
  }
};

bool Near(glm::ivec3 a, glm::ivec3 b, int tol = 4) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
int Sum(glm::ivec3 c) { return c.r + c.g + c.b; }
int MaxOf(glm::ivec3 c) { return std::max({c.r, c.g, c.b}); }
glm::ivec3 Bytes(const Color& c) { return glm::ivec3(glm::round(Vec3(c) * 255.f)); }
bool IsRed(glm::ivec3 c) { return c.r > 120 && c.g < 40 && c.b < 40; }
bool IsGreen(glm::ivec3 c) { return c.g > 120 && c.r < 40 && c.b < 40; }

MeshInstance Mesh(PrimitiveMesh kind, Vec3 pos, Vec3 scale, Color color) {
  MeshInstance m;
  m.mesh = kind;
  m.world = glm::scale(glm::translate(Mat4(1.f), pos), scale);
  m.color = color;
  return m;
}

// The scene the task list asks for: ground, a lit red box on the left, a green sphere on the
// right, a blue UI quad top-left and a line of text near the bottom.
DrawList Scene(bool leftHandedProjection = false) {
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  list.hasCamera = true;
  list.camera.position = {0, 5, -7};
  list.camera.view = LookAtView(list.camera.position, {0, 0.5f, 0});
  const float aspect = float(kW) / kH;
  list.camera.projection = leftHandedProjection ? glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 100.f)
                                                : glm::perspective(glm::radians(60.f), aspect, 0.3f, 100.f);
  list.camera.clearColor = kClear;
  MeshInstance ground = Mesh(PrimitiveMesh::Plane, {0, 0, 0}, {1, 1, 1}, kGround);
  ground.castsShadow = false;
  list.meshes.push_back(ground);
  list.meshes.push_back(Mesh(PrimitiveMesh::Box, {-1.2f, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1}));
  list.meshes.push_back(Mesh(PrimitiveMesh::Sphere, {1.2f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, {0, 1, 0, 1}));
  UiQuad q;
  q.min = {10, 10};
  q.max = {70, 50};
  q.color = {0, 0, 1, 1};
  list.AddUiQuad(q);
  UiText t;
  t.text = "SCORE 42";
  t.min = {0, 420};
  t.max = {kW, 470};
  t.pixelSize = 36;
  t.color = {1, 0.9f, 0.1f, 1};
  t.bold = true;
  list.AddUiText(t);
  return list;
}

bool IsText(glm::ivec3 c) { return c.r > 200 && c.g > 170 && c.b < 90; }

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!test::XvfbEnvironment::Ensure()) return;
    window_ = new Window;
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.resizable = false;
    o.errorDialog = false;
    if (!window_->Open(o)) return;
    Input input;
    window_->PumpEvents(input);  // lets the window map before the first frame
    renderer_ = new GlRenderer;
    renderer_->Init(*window_);
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    BL_REQUIRE_DISPLAY();
    ASSERT_TRUE(window_ && window_->IsOpen()) << (window_ ? window_->Error() : "");
    ASSERT_TRUE(renderer_->Ready());
    ASSERT_EQ(window_->DrawableWidth(), kW);
    ASSERT_EQ(window_->DrawableHeight(), kH);
  }

  Frame Render(const DrawList& list) {
    renderer_->Draw(list, textures);
    Frame f;
    EXPECT_TRUE(renderer_->ReadPixels(f.rgba, f.w, f.h));
    if (const char* dir = std::getenv("BREACHLINE_SHOTS")) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      WritePng(std::string(dir) + "/" + name + ".png", f.w, f.h, f.rgba);
    }
    window_->Present();
    return f;
  }

  TextureStore textures;
  static Window* window_;
  static GlRenderer* renderer_;
};

Window* RenderTest::window_ = nullptr;
GlRenderer* RenderTest::renderer_ = nullptr;

TEST_F(RenderTest, DrawsTheHandBuiltScene) {
  const Frame f = Render(Scene());
  ASSERT_EQ(f.w, kW);
  ASSERT_EQ(f.h, kH);
  // Sky above the far edge of the ground.
  EXPECT_TRUE(Near(f.At(kW - 5, 3), Bytes(kClear))) << glm::to_string(f.At(kW - 5, 3));
  EXPECT_TRUE(Near(f.At(kW / 2, 80), Bytes(kClear)));
  // Left-handed world: -X is on the left of a camera looking along +Z.
  const int redLeft = f.Count(0, 0, kW / 2, kH, IsRed), redRight = f.Count(kW / 2, 0, kW, kH, IsRed);
  const int greenLeft = f.Count(0, 0, kW / 2, kH, IsGreen), greenRight = f.Count(kW / 2, 0, kW, kH, IsGreen);
  EXPECT_GT(redLeft, 800);
  EXPECT_EQ(redRight, 0);
  EXPECT_GT(greenRight, 800);
  EXPECT_EQ(greenLeft, 0);
  // The UI quad is exactly its colour, on top of everything.
  EXPECT_TRUE(Near(f.At(40, 30), {0, 0, 255}, 1)) << glm::to_string(f.At(40, 30));
  EXPECT_TRUE(Near(f.At(11, 11), {0, 0, 255}, 1));
  EXPECT_FALSE(Near(f.At(72, 52), {0, 0, 255}, 30));
  // Text ink inside its box, centred, and nothing text-coloured elsewhere.
  const int inkLeft = f.Count(0, 420, kW / 2, 470, IsText), inkRight = f.Count(kW / 2, 420, kW, 470, IsText);
  EXPECT_GT(inkLeft, 80);
  EXPECT_GT(inkRight, 80);
  EXPECT_LT(std::abs(inkLeft - inkRight), (inkLeft + inkRight) / 3);
  EXPECT_EQ(f.Count(0, 0, kW, 415, IsText) + f.Count(0, 475, kW, kH, IsText), 0);
}

TEST_F(RenderTest, LightComesFromItsDirection) {
  DrawList list = Scene();
  list.meshes[2].color = {0, 0.6f, 0, 1};  // dim enough that the lit side does not saturate
  const Frame f = Render(list);
  // Light travels +X, -Y, +Z: the sphere's upper-left (toward -X, +Y) is lit, its lower-right dark.
  int x0 = kW, x1 = 0, y0 = kH, y1 = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = kW / 2; x < kW; ++x)
      if (f.At(x, y).g > 40 && f.At(x, y).r < 40 && f.At(x, y).b < 40) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GT(x1 - x0, 30);
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = (x1 - x0) * 3 / 10;
  const int lit = f.At(cx - r, cy - r).g, shaded = f.At(cx + r, cy + r).g;
  EXPECT_GT(lit, shaded + 60) << "lit " << lit << " shaded " << shaded;
  // Ambient keeps the shaded side from going black.
  EXPECT_GT(shaded, 60);
  // The box's top face (facing the light) is brighter than its front face (light travels away
  // from the camera) and its right face (facing away from the light) is darkest.
  int top = kH, bottom = 0, left = kW, right = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW / 2; ++x)
      if (IsRed(f.At(x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
  const int midX = (left + right) / 2 - 4;
  const int topFace = f.At(midX, top + 4).r, frontFace = f.At(midX, bottom - 4).r, sideFace = f.At(right - 1, (top + bottom) / 2).r;
  EXPECT_GE(topFace, 250);
  EXPECT_LT(frontFace, topFace - 30);
  EXPECT_LT(sideFace, frontFace - 30);
}

TEST_F(RenderTest, EitherProjectionHandednessGivesTheSameImage) {
  const Frame rh = Render(Scene(false));
  const Frame lh = Render(Scene(true));
  int differing = 0;
  for (size_t i = 0; i < rh.rgba.size(); ++i) differing += std::abs(int(rh.rgba[i]) - int(lh.rgba[i])) > 8;
  EXPECT_LT(differing, 50);
}

TEST_F(RenderTest, ShadowsDarkenTheGroundAndMerge) {
  DrawList noShadow = Scene();
  for (MeshInstance& m : noShadow.meshes) m.castsShadow = false;
  const Frame plain = Render(noShadow);
  const Frame shadowed = Render(Scene());
  int darker = 0, brighter = 0, darkest = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int d = Sum(plain.At(x, y)) - Sum(shadowed.At(x, y));
      darker += d > 30;
      brighter += d < -6;
      darkest = std::max(darkest, d);
    }
  EXPECT_GT(darker, 200);
  EXPECT_EQ(brighter, 0);
  // The red box stays red: shadows only land on the ground.
  EXPECT_EQ(plain.Count(0, 0, kW / 2, kH, IsRed), shadowed.Count(0, 0, kW / 2, kH, IsRed));

  if (!renderer_->Stats().mergedShadows) GTEST_SKIP() << "no framebuffer alpha: shadows stack";
  // Three casters in one spot darken no more than one.
  DrawList stacked = Scene();
  stacked.meshes.push_back(stacked.meshes[1]);
  stacked.meshes.push_back(stacked.meshes[1]);
  const Frame three = Render(stacked);
  int darkestThree = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      darkestThree = std::max(darkestThree, Sum(plain.At(x, y)) - Sum(three.At(x, y)));
  EXPECT_LE(darkestThree, darkest + 6);
}

// What a player sees: a few figures from the game's high camera. Their shadows, leaning with
// the light, must show on the ground beside them.
TEST_F(RenderTest, FiguresFromAboveShowTheirShadows) {
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  list.hasCamera = true;
  list.camera.position = {0, 9, -6};
  list.camera.view = LookAtView(list.camera.position, {0, 0, 1});
  list.camera.projection = glm::perspective(glm::radians(55.f), float(kW) / kH, 0.3f, 100.f);
  list.camera.clearColor = kClear;
  MeshInstance ground = Mesh(PrimitiveMesh::Plane, {0, 0, 0}, {1, 1, 1}, {0.45f, 0.55f, 0.35f, 1});
  ground.castsShadow = false;
  list.meshes.push_back(ground);
  const Color bodies[3] = {{0.2f, 0.5f, 1, 1}, {0.9f, 0.3f, 0.2f, 1}, {0.9f, 0.7f, 0.2f, 1}};
  for (int i = 0; i < 3; ++i) {
    const Vec3 at{-2.f + 2.f * i, 0, 1.f + (i == 1 ? 1.5f : 0.f)};
    list.meshes.push_back(Mesh(PrimitiveMesh::Capsule, at + Vec3(0, 1.0f, 0), {0.5f, 0.35f, 0.35f}, bodies[i]));
    list.meshes.push_back(Mesh(PrimitiveMesh::Sphere, at + Vec3(0, 1.6f, 0), Vec3(0.4f), {0.95f, 0.8f, 0.65f, 1}));
    list.meshes.push_back(Mesh(PrimitiveMesh::Cylinder, at + Vec3(-0.13f, 0.3f, 0), {0.16f, 0.3f, 0.16f}, {0.2f, 0.2f, 0.25f, 1}));
    list.meshes.push_back(Mesh(PrimitiveMesh::Cylinder, at + Vec3(0.13f, 0.3f, 0), {0.16f, 0.3f, 0.16f}, {0.2f, 0.2f, 0.25f, 1}));
    list.meshes.push_back(Mesh(PrimitiveMesh::Box, at + Vec3(0.33f, 0.95f, 0.35f), {0.1f, 0.12f, 0.5f}, {0.2f, 0.2f, 0.25f, 1}));
  }
  DrawList unshadowed = list;
  for (MeshInstance& m : unshadowed.meshes) m.castsShadow = false;
  const Frame plain = Render(unshadowed);
  const Frame f = Render(list);
  // Each figure's shadow is a patch of clearly darker ground.
  for (int i = 0; i < 3; ++i) {
    const int x0 = i * kW / 3, x1 = x0 + kW / 3;
    int dark = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = x0; x < x1; ++x) dark += Sum(plain.At(x, y)) - Sum(f.At(x, y)) > 40;
    EXPECT_GT(dark, 150) << "figure " << i;
  }
}

TEST_F(RenderTest, RimTextureAndUnlitChangeTheSurface) {
  DrawList list = Scene();
  list.uiOrder.clear();
  Bitmap img;
  img.name = "stripes";
  img.width = 2;
  img.height = 1;
  img.rgba = {255, 255, 255, 255, 0, 0, 0, 255};
  img.smooth = false;
  const TextureId stripes = textures.Add(img);
  const Frame base = Render(list);
  list.meshes[2].texture = stripes;
  list.meshes[2].textureScale = {4, 1};
  const Frame textured = Render(list);
  // Black stripes now cut through the green sphere.
  EXPECT_LT(textured.Count(kW / 2, 0, kW, kH, IsGreen), base.Count(kW / 2, 0, kW, kH, IsGreen) * 3 / 4);
  EXPECT_GT(textured.Count(kW / 2, 0, kW, kH, [](glm::ivec3 c) { return MaxOf(c) < 10; }), 200);

  list.meshes[2].texture = 0;
  list.meshes[2].rimColor = {1, 0, 0, 1};
  const Frame rim = Render(list);
  // A red rim appears on the sphere's silhouette.
  EXPECT_GT(rim.Count(kW / 2, 0, kW, kH, [](glm::ivec3 c) { return c.r > 120 && c.g > 60; }), 50);

  list.meshes[2].rimColor = {};
  list.meshes[2].unlit = true;
  const Frame unlit = Render(list);
  // Unlit: every sphere pixel has the plain material colour.
  EXPECT_GT(unlit.Count(kW / 2, 0, kW, kH, [](glm::ivec3 c) { return Near(c, {0, 255, 0}, 2); }), 1500);
}

TEST_F(RenderTest, TexturesUploadOnceAndAgainWhenTheirVersionChanges) {
  Bitmap img;
  img.name = "ui";
  img.width = img.height = 2;
  img.rgba.assign(16, 0);
  for (int i = 0; i < 4; ++i) img.rgba[i * 4 + 0] = img.rgba[i * 4 + 3] = 255;  // red
  const TextureId id = textures.Add(img);
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  UiQuad q;
  q.min = {100, 100};
  q.max = {200, 200};
  q.texture = id;
  list.AddUiQuad(q);
  EXPECT_TRUE(Near(Render(list).At(150, 150), {255, 0, 0}, 1));
  // Edit in place: nothing changes until the version says so.
  Bitmap* edit = textures.GetMutable(id);
  for (int i = 0; i < 4; ++i) {
    edit->rgba[i * 4 + 0] = 0;
    edit->rgba[i * 4 + 2] = 255;
  }
  EXPECT_TRUE(Near(Render(list).At(150, 150), {255, 0, 0}, 1));
  ++edit->version;
  EXPECT_TRUE(Near(Render(list).At(150, 150), {0, 0, 255}, 1));
}

TEST_F(RenderTest, UiQuadsFillClipTintAndScaleFromTheViewport) {
  DrawList list;
  list.viewportWidth = kW * 2;  // UI laid out at twice the drawable size
  list.viewportHeight = kH * 2;
  list.camera.clearColor = {0, 0, 0, 1};
  UiQuad fill;
  fill.min = {0, 0};
  fill.max = {200, 100};  // 100 x 50 drawable pixels
  fill.color = {1, 1, 1, 1};
  fill.fillAmount = 0.25f;
  list.AddUiQuad(fill);
  UiQuad vertical = fill;
  vertical.min = {0, 200};
  vertical.max = {200, 400};  // drawable rows 100..200
  vertical.fillVertical = true;
  vertical.fillAmount = 0.5f;
  vertical.color = {0, 1, 0, 1};
  list.AddUiQuad(vertical);
  UiQuad clipped = fill;
  clipped.min = {300, 0};
  clipped.max = {500, 200};
  clipped.fillAmount = 1;
  clipped.clipMin = {350, 0};
  clipped.clipMax = {400, 1e9f};
  clipped.color = {1, 0, 0, 0.5f};  // half alpha over black
  list.AddUiQuad(clipped);
  const Frame f = Render(list);
  EXPECT_TRUE(Near(f.At(20, 25), {255, 255, 255}, 1));
  EXPECT_TRUE(Near(f.At(30, 25), {0, 0, 0}, 1));  // past a quarter of 100
  EXPECT_TRUE(Near(f.At(50, 125), {0, 0, 0}, 1));  // top half of the vertical fill is empty
  EXPECT_TRUE(Near(f.At(50, 175), {0, 255, 0}, 1));
  EXPECT_TRUE(Near(f.At(160, 50), {0, 0, 0}, 1));  // clipped away
  EXPECT_TRUE(Near(f.At(187, 50), {128, 0, 0}, 2));
  EXPECT_TRUE(Near(f.At(205, 50), {0, 0, 0}, 1));
}

TEST_F(RenderTest, RibbonsAndBillboardsAreVisible) {
  DrawList list = Scene();
  list.uiOrder.clear();
  const auto first = uint32_t(list.linePoints.size());
  list.linePoints.insert(list.linePoints.end(), {{-3, 0.2f, -2}, {0, 0.2f, -2.5f}, {3, 0.2f, -2}});
  LineStrip strip;
  strip.firstPoint = first;
  strip.pointCount = 3;
  strip.startWidth = strip.endWidth = 0.3f;
  strip.color = {1, 0, 1, 1};
  list.lines.push_back(strip);
  LineStrip flat = strip;
  flat.alignToZ = true;  // lies flat on the ground
  flat.color = {1, 1, 0, 1};
  list.linePoints.insert(list.linePoints.end(), {{-3, 0.05f, 3}, {3, 0.05f, 3}});
  flat.firstPoint = first + 3;
  flat.pointCount = 2;
  list.lines.push_back(flat);
  Billboard b;
  b.position = {0, 3, 0};
  b.size = 1;
  b.color = {0, 1, 1, 1};
  list.billboards.push_back(b);
  const Frame f = Render(list);
  const int magenta = f.Count(0, 0, kW, kH, [](glm::ivec3 c) { return c.r > 200 && c.g < 40 && c.b > 200; });
  const int yellow = f.Count(0, 0, kW, kH, [](glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b < 40; });
  const int cyan = f.Count(0, 0, kW, kH, [](glm::ivec3 c) { return c.r < 40 && c.g > 200 && c.b > 200; });
  EXPECT_GT(magenta, 500);  // ~270 px long, several pixels wide
  EXPECT_GT(yellow, 150);   // far and seen at a slant, still visible
  EXPECT_GT(cyan, 600);     // a square a metre wide, facing the camera
}

// Two see-through things over the middle of the frame, the near one red, the far one green;
// each is drawn the same whichever comes first in the list.
TEST_F(RenderTest, TransparentMeshesAndBillboardsBlendBackToFront) {
  const auto redOverGreen = [](glm::ivec3 c) { return c.r > c.g + 40; };
  struct Case {
    const char* what;
    bool billboards;
    bool nearFirst;
  };
  const Case cases[] = {{"meshes, near listed first", false, true},
                        {"meshes, far listed first", false, false},
                        {"billboards, near listed first", true, true},
                        {"billboards, far listed first", true, false}};
  for (const Case& c : cases) {
    DrawList list = Scene();
    list.meshes.resize(1);  // just the ground
    list.uiOrder.clear();
    const Vec3 nearAt{0, 2.4f, -3.5f}, farAt{0, 2.f, 0.5f};
    const Color red{1, 0, 0, 0.6f}, green{0, 1, 0, 0.6f};
    for (int i = 0; i < 2; ++i) {
      const bool nearOne = (i == 0) == c.nearFirst;
      if (c.billboards) {
        Billboard b;
        b.position = nearOne ? nearAt : farAt;
        b.size = nearOne ? 1.2f : 2.5f;
        b.color = nearOne ? red : green;
        list.billboards.push_back(b);
      } else {
        MeshInstance m = Mesh(PrimitiveMesh::Sphere, nearOne ? nearAt : farAt, Vec3(nearOne ? 1.f : 2.5f),
                              nearOne ? red : green);
        m.castsShadow = false;
        list.meshes.push_back(m);
      }
    }
    const Frame f = Render(list);
    int x0 = kW, x1 = 0;
    for (int x = 0; x < kW; ++x)
      if (redOverGreen(f.At(x, kH / 2)) || redOverGreen(f.At(x, kH / 2 - 20)) || redOverGreen(f.At(x, kH / 2 + 20))) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
    int y = 0;
    for (int yy = 0; yy < kH && !y; ++yy)
      if (redOverGreen(f.At(kW / 2, yy))) y = yy;
    ASSERT_GT(y, 0) << c.what;
    // The near red lies over the green: inside the red disc green shows through, but red leads.
    int redLed = 0, seen = 0;
    for (int yy = y + 4; yy < y + 24; ++yy) {
      const glm::ivec3 px = f.At(kW / 2, yy);
      seen += px.g > 40;
      redLed += px.r > px.g + 40;
    }
    EXPECT_EQ(redLed, 20) << c.what << " " << glm::to_string(f.At(kW / 2, y + 10));
    EXPECT_EQ(seen, 20) << c.what << ": the green behind shows through";
  }
}

// What is drawn after the transparent meshes (ribbons, the UI) uploads its own index buffer.
// That must not land in the vertex array of the last transparent mesh drawn, or every later
// frame draws that mesh kind, opaque ones included, from the wrong indices.
TEST_F(RenderTest, WhatFollowsATransparentBoxLeavesBoxesDrawable) {
  struct Case {
    const char* what;
    void (*add)(DrawList&);
  };
  const Case cases[] = {
      {"a ribbon",
       [](DrawList& list) {
         const auto first = uint32_t(list.linePoints.size());
         list.linePoints.insert(list.linePoints.end(), {{-3, 0.2f, -2}, {3, 0.2f, -2}});
         LineStrip strip;
         strip.firstPoint = first;
         strip.pointCount = 2;
         list.lines.push_back(strip);
       }},
      // More quads than any other frame here, so the quad index buffer has to grow.
      {"a UI with more quads than ever",
       [](DrawList& list) {
         for (int i = 0; i < 6000; ++i) {
           UiQuad q;
           q.min = {float(i % 20), float(kH - 4)};
           q.max = q.min + Vec2(1);
           list.AddUiQuad(q);
         }
       }},
  };
  // Wrong indices may still hit some of the box's corners: only the clean image will do.
  const Frame clean = Render(Scene());
  for (const Case& c : cases) {
    DrawList withGlass = Scene();
    MeshInstance glass = Mesh(PrimitiveMesh::Box, {1.5f, 3.f, 1}, {0.6f, 0.6f, 0.05f}, {0, 1, 1, 0.5f});
    glass.castsShadow = false;
    withGlass.meshes.push_back(glass);
    c.add(withGlass);
    Render(withGlass);
    const Frame f = Render(Scene());
    EXPECT_GT(f.Count(0, 0, kW / 2, kH, IsRed), 800) << "the opaque red box after " << c.what;
    int changed = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) changed += !Near(f.At(x, y), clean.At(x, y), 1);
    EXPECT_EQ(changed, 0) << "pixels unlike the clean frame after " << c.what;
  }
}

TEST_F(RenderTest, AdditiveBillboardsBrightenWhatIsBehind) {
  DrawList list = Scene();
  list.meshes.resize(1);
  list.uiOrder.clear();
  list.meshes[0].color = {0, 0.5f, 0, 1};
  const Frame ground = Render(list);
  Billboard b;
  b.position = {0, 0.6f, 0};
  b.size = 1.5f;
  b.color = {1, 0, 0, 0.8f};
  list.billboards = {b};
  const Frame blended = Render(list);
  list.billboards[0].additive = true;
  const Frame added = Render(list);
  int cx = 0, cy = 0, n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (blended.At(x, y).r > 150) cx += x, cy += y, ++n;
  ASSERT_GT(n, 100);
  cx /= n;
  cy /= n;
  const glm::ivec3 under = ground.At(cx, cy), cover = blended.At(cx, cy), sum = added.At(cx, cy);
  EXPECT_LT(cover.g, under.g / 2) << "a blended square covers the ground";
  EXPECT_NEAR(sum.g, under.g, 3) << "an additive one keeps it";
  EXPECT_NEAR(sum.r, under.r + 204, 3) << "and adds its light, scaled by alpha";
}

TEST_F(RenderTest, BadReferencesAreSkippedWithOneLogLineEach) {
  DrawList list = Scene();
  list.meshes[1].texture = 999;  // not in the store: plain colour
  LineStrip broken;
  broken.firstPoint = 100;
  broken.pointCount = 5;
  list.lines.push_back(broken);
  list.uiOrder.push_back({UiItem::Kind::Quad, 77});
  list.uiOrder.push_back({UiItem::Kind::Text, 77});
  list.meshes.push_back(list.meshes[1]);
  list.meshes.back().mesh = PrimitiveMesh::Count;
  UiText nanText = list.uiTexts[0];
  nanText.pixelSize = std::numeric_limits<float>::quiet_NaN();
  list.AddUiText(nanText);
  UiQuad nanQuad;
  nanQuad.min = {std::numeric_limits<float>::quiet_NaN(), 0};
  nanQuad.max = {100, 100};
  list.AddUiQuad(nanQuad);
  LogCapture log;
  const Frame f = Render(list);
  Render(list);  // the second frame logs nothing new
  EXPECT_EQ(log.Count("texture id 999"), 1);
  EXPECT_EQ(log.Count("line strip"), 1);
  EXPECT_EQ(log.Count("UI item"), 1);
  EXPECT_GT(f.Count(0, 0, kW / 2, kH, IsRed), 800);
}

TEST_F(RenderTest, TextCacheStaysBoundedAndRedrawsCorrectly) {
  renderer_->SetTextCacheLimit(3);
  auto textList = [](const std::string& s) {
    DrawList list;
    list.viewportWidth = kW;
    list.viewportHeight = kH;
    list.camera.clearColor = {0, 0, 0, 1};
    UiText t;
    t.text = s;
    t.min = {0, 0};
    t.max = {kW, 60};
    t.pixelSize = 40;
    t.color = {1, 1, 1, 1};
    list.AddUiText(t);
    return list;
  };
  const Frame first = Render(textList("Wave 1"));
  for (int i = 2; i <= 8; ++i) Render(textList("Wave " + std::to_string(i)));
  EXPECT_LE(renderer_->Stats().textCacheSize, 3);
  const Frame again = Render(textList("Wave 1"));  // evicted long ago: rasterised anew
  EXPECT_EQ(first.rgba, again.rgba);
  EXPECT_GT(first.Count(0, 0, kW, 60, [](glm::ivec3 c) { return c.r > 200; }), 100);
  // More texts on screen than the limit: all of them still draw.
  DrawList many = textList("A");
  for (int i = 0; i < 5; ++i) {
    UiText t = many.uiTexts[0];
    t.text = std::string(1, char('B' + i));
    t.min.y = 80.f + 60.f * i;
    t.max.y = t.min.y + 60;
    many.AddUiText(t);
  }
  const Frame f = Render(many);
  for (int i = 0; i < 6; ++i)
    EXPECT_GT(f.Count(0, 60 * i + (i ? 20 : 0), kW, 60 * i + 60 + (i ? 20 : 0), [](glm::ivec3 c) { return c.r > 200; }), 30)
        << "text " << i;
  renderer_->SetTextCacheLimit(256);
}

// A HUD-like screen: dark panels, each with a label on it, all of one size.
DrawList PanelsAndLabels(int count, const std::string& prefix) {
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  list.camera.clearColor = {0, 0, 0, 1};
  for (int i = 0; i < count; ++i) {
    UiQuad q;
    q.min = {10, 10.f + 44.f * i};
    q.max = {kW - 10.f, 50.f + 44.f * i};
    q.color = {0, 0, 0.8f, 1};
    list.AddUiQuad(q);
    UiText t;
    t.text = prefix + std::to_string(i * 37);
    t.min = q.min;
    t.max = q.max;
    t.pixelSize = 30;
    t.color = {1, 1, 0, 1};
    list.AddUiText(t);
  }
  return list;
}

TEST_F(RenderTest, TextsAndPanelsShareOneAtlasTextureAndDrawCall) {
  const Frame f = Render(PanelsAndLabels(10, "Coins "));
  EXPECT_EQ(renderer_->Stats().texts, 10);
  EXPECT_EQ(renderer_->Stats().uiDrawCalls, 1) << "panels and labels interleave without breaking the batch";
  EXPECT_EQ(renderer_->Stats().textPages, 1);
  const auto ink = [](glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b < 90; };
  for (int i = 0; i < 10; ++i) {
    const int y0 = 10 + 44 * i, y1 = y0 + 40;
    EXPECT_GT(f.Count(0, y0, kW, y1, ink), 60) << "label " << i;
    // The panel around the label keeps its own colour (no text page texels on it).
    EXPECT_TRUE(Near(f.At(14, y0 + 2), {0, 0, 204}, 1)) << "panel " << i << glm::to_string(f.At(14, y0 + 2));
  }
  // The same image as each text drawn alone, from its own cache entry.
  const Frame again = Render(PanelsAndLabels(10, "Coins "));
  EXPECT_EQ(renderer_->Stats().textsRasterized, 0) << "unchanged texts are not drawn afresh";
  EXPECT_EQ(f.rgba, again.rgba);
}

TEST_F(RenderTest, AFullAtlasPageIsReusedOnceItsTextsLeaveTheScreen) {
  const Frame first = Render(PanelsAndLabels(10, "Wave "));
  // Far more new labels than one page holds, a screen at a time.
  for (int round = 0; round < 40; ++round) Render(PanelsAndLabels(10, "Score " + std::to_string(round * 1000) + " "));
  EXPECT_LE(renderer_->Stats().textPages, 2) << "pages are wiped for reuse, not piled up";
  const Frame back = Render(PanelsAndLabels(10, "Wave "));
  EXPECT_EQ(first.rgba, back.rgba);
  // A line wider than a page gets one of its own, and the panels after it stay plain.
  DrawList wide = PanelsAndLabels(2, "x");
  wide.uiTexts[0].text = std::string(60, 'W');
  wide.uiTexts[0].align = TextAlign::Left;
  const Frame f = Render(wide);
  EXPECT_TRUE(Near(f.At(14, 56), {0, 0, 204}, 1)) << glm::to_string(f.At(14, 56));
  EXPECT_GT(f.Count(0, 10, kW, 50, [](glm::ivec3 c) { return c.r > 200 && c.g > 200; }), 500);
}

// A HUD of several sprites, each on a plain panel with a label of its own size, and a plain bar
// laid over the last label: sprites and panels draw from one atlas page, the labels from a shared
// text page, and whatever overlaps still shows in list order.
TEST_F(RenderTest, SpritesPanelsAndLabelsOfEverySizeDrawInAFewCallsInListOrder) {
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
  std::vector<TextureId> sprites;
  for (int i = 0; i < 4; ++i) {
    Bitmap img;
    img.name = "icon " + std::to_string(i);
    img.width = img.height = 16;
    img.repeat = false;
    img.rgba.resize(16 * 16 * 4);
    for (int p = 0; p < 16 * 16; ++p)
      for (int c = 0; c < 4; ++c) img.rgba[p * 4 + c] = static_cast<uint8_t>(colours[i][c] * 255);
    sprites.push_back(textures.Add(img));
  }
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  list.camera.clearColor = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const float y = 10.f + 70.f * i;
    UiQuad panel;
    panel.min = {10, y};
    panel.max = {kW - 10.f, y + 60};
    panel.color = {0, 0, 0.8f, 1};
    list.AddUiQuad(panel);
    UiQuad icon;
    icon.min = {20, y + 10};
    icon.max = {60, y + 50};
    icon.texture = sprites[static_cast<size_t>(i)];
    list.AddUiQuad(icon);
    UiText label;
    label.text = "Coins " + std::to_string(i);
    label.min = {70, y};
    label.max = {kW - 10.f, y + 60};
    label.pixelSize = 24.f + 6.f * i;
    label.color = {1, 1, 0, 1};
    list.AddUiText(label);
  }
  UiQuad bar;  // over the last label's left part: the label must not show through
  bar.min = {60, 220};
  bar.max = {200, 290};
  bar.color = {0.5f, 0.5f, 0.5f, 1};
  list.AddUiQuad(bar);
  const Frame f = Render(list);
  // One call for the atlas, one for the labels' text page (two when an earlier screen left a page
  // part full); drawn as listed it would take 13.
  EXPECT_LE(renderer_->Stats().uiDrawCalls, 3);
  const auto ink = [](glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b < 90; };
  for (int i = 0; i < 3; ++i) {
    const int y = 10 + 70 * i;
    EXPECT_TRUE(Near(f.At(40, y + 30), Bytes(colours[i]), 2)) << "icon " << i << glm::to_string(f.At(40, y + 30));
    EXPECT_TRUE(Near(f.At(14, y + 4), {0, 0, 204}, 1)) << "panel " << i;
    EXPECT_GT(f.Count(70, y, kW, y + 60, ink), 40) << "label " << i;
  }
  EXPECT_EQ(f.Count(61, 221, 199, 289, ink), 0) << "the bar covers the label under it";
  EXPECT_TRUE(Near(f.At(100, 255), {128, 128, 128}, 1));
  // A sprite edited in place shows its new colour once its version changes.
  Bitmap* edit = textures.GetMutable(sprites[0]);
  for (size_t p = 0; p < edit->rgba.size(); p += 4) edit->rgba[p] = 0, edit->rgba[p + 2] = 255;
  ++edit->version;
  EXPECT_TRUE(Near(Render(list).At(40, 40), {0, 0, 255}, 2));
}

TEST_F(RenderTest, AWarmedUpFrameAllocatesNothing) {
  DrawList list = Scene();
  list.linePoints = {{-3, 0.2f, -2}, {0, 0.2f, -2.5f}, {3, 0.2f, -2}};
  LineStrip strip;
  strip.pointCount = 3;
  list.lines = {strip, strip};
  list.lines[0].sortingOrder = 2;
  Billboard b;
  list.billboards = {b, b, b};
  list.billboards[1].texture = 5;  // unknown: logged once in warm-up
  list.camera.vignette = 0.3f;
  list.camera.fog = true;
  list.screenFade = {0, 0, 0, 0.5f};
  for (int i = 0; i < 3; ++i) Render(list);
  const long before = test::AllocationCount();
  renderer_->Draw(list, textures);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  window_->Present();
}

TEST_F(RenderTest, FogFadesTheWorldTowardTheClearColourWithDistance) {
  const Frame plain = Render(Scene());
  DrawList all = Scene();
  all.camera.fog = true;
  all.camera.fogStart = 0.1f;
  all.camera.fogEnd = 0.2f;
  Billboard spark;  // particles fade too: a blended one into the clear colour, an added one to nothing
  spark.position = {-1, 2, 0};
  spark.size = 1;
  spark.color = {1, 0, 0, 1};
  all.billboards = {spark, spark};
  all.billboards[1].position = {1, 2, 0};
  all.billboards[1].additive = true;
  const Frame hidden = Render(all);
  EXPECT_EQ(hidden.Count(0, 0, kW, 415, IsRed) + hidden.Count(0, 0, kW, 415, IsGreen), 0)
      << "everything past the fog's end is clear colour";
  EXPECT_TRUE(Near(hidden.At(kW / 2, 300), Bytes(kClear), 2)) << glm::to_string(hidden.At(kW / 2, 300));
  EXPECT_TRUE(Near(hidden.At(40, 30), {0, 0, 255}, 1)) << "the UI is not fogged";

  DrawList partial = Scene();
  partial.camera.fog = true;
  partial.camera.fogStart = 8.f;
  partial.camera.fogEnd = 16.f;
  const Frame f = Render(partial);
  // The ground's near edge (bottom of the frame) is inside the start; its far part is not.
  EXPECT_TRUE(Near(f.At(kW / 2, kH - 3), plain.At(kW / 2, kH - 3), 2));
  int farY = 0;
  for (int y = 0; y < kH && !farY; ++y)
    if (!Near(plain.At(8, y), Bytes(kClear), 6)) farY = y + 3;  // the first ground rows
  ASSERT_GT(farY, 0);
  const auto distance = [](glm::ivec3 a, glm::ivec3 b) { return Sum(glm::abs(a - b)); };
  EXPECT_LT(distance(f.At(8, farY), Bytes(kClear)), distance(plain.At(8, farY), Bytes(kClear)) / 2)
      << glm::to_string(f.At(8, farY)) << " plain " << glm::to_string(plain.At(8, farY));
}

TEST_F(RenderTest, VignetteDarkensTheWorldsCornersButNotTheUi) {
  DrawList ground = Scene();
  ground.meshes[0].world = glm::scale(Mat4(1.f), Vec3(4, 1, 4));  // fills the view, as a level's does
  const Frame plain = Render(ground);
  DrawList list = ground;
  list.camera.vignette = 1.f;
  const Frame f = Render(list);
  EXPECT_TRUE(Near(f.At(kW / 2, kH / 2), plain.At(kW / 2, kH / 2), 3)) << "the middle is untouched";
  for (const glm::ivec2 corner : {glm::ivec2(1, kH - 2), glm::ivec2(kW - 2, kH - 2)})
    EXPECT_LT(Sum(f.At(corner.x, corner.y)), Sum(plain.At(corner.x, corner.y)) / 4) << glm::to_string(corner);
  EXPECT_TRUE(Near(f.At(kW - 2, 1), Bytes(kClear), 2)) << "no ground up there: the clear colour stays";
  // Between the middle and a corner the darkening is partial, not a hard edge.
  const int mid = Sum(f.At(kW / 6, kH * 5 / 6)), midPlain = Sum(plain.At(kW / 6, kH * 5 / 6));
  EXPECT_LT(mid, midPlain - 10);
  EXPECT_GT(mid, midPlain / 6);
  EXPECT_TRUE(Near(f.At(40, 30), {0, 0, 255}, 1)) << "the UI is not darkened";
}

TEST_F(RenderTest, TheScreenFadeCoversEverythingUiIncluded) {
  const Frame plain = Render(Scene());
  struct Case {
    const char* what;
    Color fade;
  };
  const Case cases[] = {{"opaque black", {0, 0, 0, 1}}, {"half red", {1, 0, 0, 0.5f}}, {"none", {1, 1, 1, 0}}};
  for (const Case& c : cases) {
    DrawList list = Scene();
    list.screenFade = c.fade;
    const Frame f = Render(list);
    for (const glm::ivec2 at : {glm::ivec2(40, 30), glm::ivec2(kW / 2, kH / 2), glm::ivec2(kW - 5, 3)}) {
      const Vec3 under = Vec3(plain.At(at.x, at.y));
      const glm::ivec3 want(glm::round(glm::mix(under, Vec3(c.fade) * 255.f, c.fade.a)));
      EXPECT_TRUE(Near(f.At(at.x, at.y), want, 3)) << c.what << " at " << glm::to_string(at) << ": "
                                                   << glm::to_string(f.At(at.x, at.y));
    }
  }
  DrawList empty;  // a frame with nothing else still fades
  empty.viewportWidth = kW;
  empty.viewportHeight = kH;
  empty.screenFade = {0, 1, 0, 1};
  EXPECT_TRUE(Near(Render(empty).At(kW / 2, kH / 2), {0, 255, 0}, 1));
}

TEST_F(RenderTest, ScreenshotIsAValidPngOfTheFrame) {
  renderer_->Draw(Scene(), textures);
  const std::string path = ::testing::TempDir() + "/backend_screenshot.png";
  ASSERT_TRUE(renderer_->SaveScreenshot(path));
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadPixels(rgba, w, h));
  window_->Present();
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, EncodePng(w, h, rgba.data(), rgba.size()));
  // Opaque everywhere, even where shadows used the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << "pixel " << i / 4;
  std::remove(path.c_str());
}

// Phones run OpenGL ES 3.0: the same shaders and scene through an ES context.
TEST(RenderTestEs, TheSceneDrawsTheSameOnOpenGlEs) {
  BL_REQUIRE_DISPLAY();
  Window window;
  WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.errorDialog = false;
  o.glesOnly = true;
  if (!window.Open(o)) BL_SKIP_UNLESS_CI("no OpenGL ES 3.0 here: " + window.Error());
  ASSERT_TRUE(window.IsGles());
  GlRenderer renderer;
  ASSERT_TRUE(renderer.Init(window));
  TextureStore textures;
  renderer.Draw(Scene(), textures);
  Frame f;
  ASSERT_TRUE(renderer.ReadPixels(f.rgba, f.w, f.h));
  EXPECT_TRUE(Near(f.At(kW - 5, 3), Bytes(kClear)));
  EXPECT_GT(f.Count(0, 0, kW / 2, kH, IsRed), 800);
  EXPECT_GT(f.Count(kW / 2, 0, kW, kH, IsGreen), 800);
  EXPECT_TRUE(Near(f.At(40, 30), {0, 0, 255}, 1));
  EXPECT_GT(f.Count(0, 420, kW, 470, IsText), 160);
}

}  // namespace
}  // namespace bl
