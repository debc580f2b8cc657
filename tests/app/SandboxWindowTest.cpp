// The sandbox drawn in a real window on a private X server: the clear colour where nothing
// stands, lit primitives where the camera puts them, the button and its text where the canvas
// lays them out, and a screenshot on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/sandbox/SandboxScene.h"
#include "platform/backend/GlRenderer.h"
#include "platform/backend/Png.h"
#include "platform/backend/Window.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestDisplay.h"

namespace {

struct Pixel {
  int r, g, b;
};

class SandboxWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { BL_REQUIRE_DISPLAY(); }

  // Builds the sandbox, runs `frames` frames in a `w` x `h` window and keeps the last frame.
  bool RenderSandbox(int w, int h, int frames) {
    sandbox::RegisterSandboxScene(engine);
    engine.LoadScene(sandbox::kSandboxSceneName);
    bl::WindowOptions options;
    options.width = w;
    options.height = h;
    options.vsync = false;
    options.frameCap = 0;
    options.errorDialog = false;
    options.idleWhenInactive = false;
    options.highDpi = false;
    if (!window.Open(options) || !renderer.Init(window)) return false;
    for (int i = 0; i < frames; ++i) {
      window.PumpEvents(bl::Input::Current());
      bl::RenderSystem::Get().SetViewport(window.DrawableWidth(), window.DrawableHeight());
      engine.Frame(1.f / 60.f);
      renderer.Draw(bl::RenderSystem::Get().drawList(), bl::TextureLibrary::Store());
      if (i + 1 < frames) window.Present();
    }
    return renderer.ReadPixels(rgba, width, height);
  }
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  Pixel AtWorld(const char* objectName, bl::Vec3 offset = bl::Vec3(0)) {
    for (bl::Scene* s = engine.GetSceneAt(0); s;) {
      for (bl::GameObject* root : s->roots())
        if (root->name() == objectName) {
          const bl::Vec3 p = bl::Camera::Main()->WorldToScreenPoint(root->transform().position() + offset);
          return At(static_cast<int>(p.x), static_cast<int>(p.y));
        }
      break;
    }
    ADD_FAILURE() << "no object " << objectName;
    return {};
  }

  bl::Engine engine;
  bl::Window window;
  bl::GlRenderer renderer;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};

TEST_F(SandboxWindowTest, ClearColourLitPrimitivesAndCanvasLandWhereTheyShould) {
  ASSERT_TRUE(RenderSandbox(270, 480, 20));
  ASSERT_EQ(width, 270);
  ASSERT_EQ(height, 480);

  // The top-left corner is open sky: the camera's clear colour.
  const bl::Color clear = bl::Camera::Main()->clearColor;
  const Pixel sky = At(3, 3);
  EXPECT_NEAR(sky.r, clear.r * 255, 6);
  EXPECT_NEAR(sky.g, clear.g * 255, 6);
  EXPECT_NEAR(sky.b, clear.b * 255, 6);

  // Lit primitives show their material's hue at the point the camera projects them to.
  const Pixel pill = AtWorld("Pill");  // yellow
  EXPECT_GT(pill.r, 120);
  EXPECT_GT(pill.g, 100);
  EXPECT_LT(pill.b, pill.g / 2);
  const Pixel pillar = AtWorld("Target", {0, 1, 0});  // white, lit from the front-left
  EXPECT_GT(pillar.r, 150);
  EXPECT_NEAR(pillar.r, pillar.b, 30);
  const Pixel ground = At(width / 2, height - 5);  // green ground, near the camera
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b);

  // The button's orange fill at the edge of its rect, and white label pixels inside it.
  bl::Button* button = engine.FindObjectOfType<bl::Button>();
  ASSERT_NE(button, nullptr);
  const bl::UiRect r = button->gameObject().GetComponent<bl::RectTransform>()->PixelRect();
  const Pixel fill = At(static_cast<int>(r.min.x + r.Size().x * 0.06f), static_cast<int>(r.Center().y));
  EXPECT_GT(fill.r, 200);
  EXPECT_GT(fill.g, 100);
  EXPECT_LT(fill.b, 80);
  int white = 0;
  for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
    for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
      const Pixel p = At(x, y);
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
  EXPECT_GT(white, 30) << "the label's text should be drawn inside the button";

  const auto path = std::filesystem::temp_directory_path() / "breachline_sandbox_test.png";
  ASSERT_TRUE(bl::WritePng(path.string(), width, height, rgba));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  if (!getenv("KEEP_SHOT")) std::filesystem::remove(path);
}

TEST_F(SandboxWindowTest, LandscapeWindowKeepsTheButtonOnScreen) {
  ASSERT_TRUE(RenderSandbox(480, 270, 10));
  bl::Button* button = engine.FindObjectOfType<bl::Button>();
  ASSERT_NE(button, nullptr);
  const bl::UiRect r = button->gameObject().GetComponent<bl::RectTransform>()->PixelRect();
  EXPECT_GE(r.min.x, 0);
  EXPECT_LE(r.max.x, width);
  const Pixel fill = At(static_cast<int>(r.min.x + r.Size().x * 0.06f), static_cast<int>(r.Center().y));
  EXPECT_GT(fill.r, 180);
  EXPECT_LT(fill.b, 80);
}

}  // namespace
