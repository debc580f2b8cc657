// The renderer's two ways of coping with a browser: the world drawn at a share of the screen
// with the UI at full size (the page's pixel budget), and everything rebuilt after the GL
// context was lost. Drawn through OpenGL ES 3.0 on a private Xvfb, as WebGL 2 is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/GlRenderer.h"
#include "platform/backend/Window.h"
#include "platform/core/Math.h"
#include "tests/support/TestDisplay.h"

namespace bl {
namespace {

constexpr int kW = 270, kH = 480;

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

bool IsRed(glm::ivec3 c) { return c.r > 120 && c.g < 40 && c.b < 40; }
bool IsBlue(glm::ivec3 c) { return c.b > 250 && c.r < 3 && c.g < 3; }
bool IsText(glm::ivec3 c) { return c.r > 200 && c.g > 170 && c.b < 90; }

// A red box on grey ground under a sky, a blue UI square with a hard edge and a line of text.
DrawList Scene() {
  DrawList list;
  list.viewportWidth = kW;
  list.viewportHeight = kH;
  list.hasCamera = true;
  list.camera.position = {0, 5, -7};
  const Mat4 eye = glm::translate(Mat4(1.f), list.camera.position) *
                   glm::mat4_cast(LookRotation(Vec3(0, 0.5f, 0) - list.camera.position));
  list.camera.view = glm::inverse(eye);
  list.camera.projection = glm::perspective(glm::radians(60.f), float(kW) / kH, 0.3f, 100.f);
  list.camera.clearColor = {0.1f, 0.2f, 0.4f, 1};
  MeshInstance ground;
  ground.mesh = PrimitiveMesh::Plane;
  ground.color = {0.35f, 0.3f, 0.25f, 1};
  ground.castsShadow = false;
  list.meshes.push_back(ground);
  MeshInstance box;
  box.mesh = PrimitiveMesh::Box;
  box.world = glm::translate(Mat4(1.f), Vec3(0, 0.5f, 0)) * glm::scale(Mat4(1.f), Vec3(2.f));
  box.color = {1, 0, 0, 1};
  list.meshes.push_back(box);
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

class WorldScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BL_REQUIRE_DISPLAY();
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.resizable = false;
    o.errorDialog = false;
    o.glesOnly = true;
    if (!window_.Open(o)) BL_SKIP_UNLESS_CI("no OpenGL ES 3.0 here: " + window_.Error());
    Input input;
    window_.PumpEvents(input);
    ASSERT_TRUE(renderer_.Init(window_));
  }

  Frame Render() {
    renderer_.Draw(Scene(), textures_);
    Frame f;
    EXPECT_TRUE(renderer_.ReadPixels(f.rgba, f.w, f.h));
    window_.Present();
    return f;
  }

  Window window_;
  GlRenderer renderer_;
  TextureStore textures_;
};

TEST_F(WorldScaleTest, ASmallerWorldIsStretchedOverTheScreenUnderAFullSizeUi) {
  const Frame whole = Render();
  for (const float scale : {0.5f, 0.3f}) {
    renderer_.SetWorldScale(scale);
    const Frame small = Render();
    ASSERT_EQ(small.w, kW);
    ASSERT_EQ(small.h, kH);
    // The world covers the same part of the screen as at full size.
    const int redWhole = whole.Count(0, 0, kW, kH, IsRed), redSmall = small.Count(0, 0, kW, kH, IsRed);
    EXPECT_GT(redSmall, 800) << "scale " << scale;
    EXPECT_NEAR(redSmall, redWhole, redWhole / 5) << "scale " << scale;
    EXPECT_GT(small.Count(kW / 2 - 20, 0, kW / 2 + 20, 60, [](glm::ivec3 c) { return c.b > 80 && c.r < 60; }), 1000)
        << "no sky at the top at scale " << scale;
    // The UI is not stretched: its square keeps its exact colour up to a one-pixel edge, and the
    // text keeps its ink.
    EXPECT_TRUE(IsBlue(small.At(10, 10)) && IsBlue(small.At(69, 49))) << "scale " << scale;
    EXPECT_FALSE(IsBlue(small.At(9, 9)) || IsBlue(small.At(70, 50))) << "scale " << scale;
    const int inkWhole = whole.Count(0, 420, kW, 470, IsText), inkSmall = small.Count(0, 420, kW, 470, IsText);
    EXPECT_GT(inkSmall, 160);
    EXPECT_NEAR(inkSmall, inkWhole, inkWhole / 10) << "scale " << scale;
  }
  renderer_.SetWorldScale(2.f);
  EXPECT_FLOAT_EQ(renderer_.WorldScale(), 1.f);
  renderer_.SetWorldScale(0.f);
  EXPECT_FLOAT_EQ(renderer_.WorldScale(), 0.25f);
}

TEST_F(WorldScaleTest, AfterALostContextEverythingIsBuiltAgainAndTheFrameIsTheSame) {
  renderer_.SetWorldScale(0.5f);
  const Frame before = Render();
  // Here the context lives on: what matters is that nothing of the old names is used again.
  ASSERT_TRUE(renderer_.RecoverLostContext(window_));
  EXPECT_TRUE(renderer_.Ready());
  EXPECT_FLOAT_EQ(renderer_.WorldScale(), 0.5f) << "the budget's scale is kept";
  const Frame after = Render();
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < before.rgba.size(); ++i) differing += std::abs(before.rgba[i] - after.rgba[i]) > 2;
  EXPECT_EQ(differing, 0) << "meshes, shaders, the text page or the world target came back different";
  EXPECT_EQ(renderer_.Stats().textsRasterized, 1) << "the text is rasterised anew into a new page";
}

}  // namespace
}  // namespace bl
