// Frame cost of the GL backend on a private Xvfb (software GL): 300 characters of 8 primitives,
// 2,000 bullets, a ground and a HUD at 540 x 960; effects:1 adds particles and transparent meshes. Counters split each frame into our buffer
// filling (fill_ms), the GL calls Draw issues (gl_ms) and the swap (swap_ms), where a software
// rasteriser does most of its work. Set BREACHLINE_SHOTS=<dir> to save the benchmark's frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/backend/GlRenderer.h"
#include "platform/backend/Png.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace bl;

// Builds one fixed draw list and times how long the renderer and window take to put it on screen.
// BuildScene fills the list with the ground, characters, bullets and HUD, and AddEffects
// optionally appends to it. BM_Frame then draws the unchanged list again and again, so no scene
// building is timed. Display, window and renderer live in one Backend that all runs share, and a
// run is skipped with the stored error if that failed to start.
constexpr int kWidth = 540, kHeight = 960;
constexpr int kCharacters = 300, kBullets = 2000;

// glm multiplies each new transform on the right, so a point is scaled first, then turned about
// the up axis, then moved.
Mat4 Trs(Vec3 pos, Vec3 scale, float yawDegrees = 0) {
  return glm::scale(glm::rotate(glm::translate(Mat4(1.f), pos), glm::radians(yawDegrees), kUp), scale);
}

MeshInstance Part(PrimitiveMesh mesh, const Mat4& world, Color color) {
  MeshInstance m;
  m.mesh = mesh;
  m.world = world;
  m.color = color;
  return m;
}

// Part positions are relative to the character's feet. Multiplying by root turns and moves all
// eight together, so the box held out at z = 0.35 follows the yaw.
void AddCharacter(DrawList& list, Vec3 at, float yaw, Color body) {
  const Mat4 root = Trs(at, Vec3(1), yaw);
  auto local = [&](Vec3 p, Vec3 s) { return root * Trs(p, s); };
  const Color skin{0.95f, 0.8f, 0.65f, 1}, dark{0.2f, 0.2f, 0.25f, 1};
  list.meshes.push_back(Part(PrimitiveMesh::Capsule, local({0, 1.0f, 0}, {0.5f, 0.35f, 0.35f}), body));
  list.meshes.push_back(Part(PrimitiveMesh::Sphere, local({0, 1.6f, 0}, {0.4f, 0.4f, 0.4f}), skin));
  list.meshes.push_back(Part(PrimitiveMesh::Capsule, local({-0.33f, 1.05f, 0}, {0.14f, 0.25f, 0.14f}), body));
  list.meshes.push_back(Part(PrimitiveMesh::Capsule, local({0.33f, 1.05f, 0.1f}, {0.14f, 0.25f, 0.14f}), body));
  list.meshes.push_back(Part(PrimitiveMesh::Cylinder, local({-0.13f, 0.3f, 0}, {0.16f, 0.3f, 0.16f}), dark));
  list.meshes.push_back(Part(PrimitiveMesh::Cylinder, local({0.13f, 0.3f, 0}, {0.16f, 0.3f, 0.16f}), dark));
  list.meshes.push_back(Part(PrimitiveMesh::Box, local({0.33f, 0.95f, 0.35f}, {0.1f, 0.12f, 0.5f}), dark));
  list.meshes.push_back(Part(PrimitiveMesh::Cone, local({0, 1.78f, 0}, {0.3f, 0.25f, 0.3f}), body));
}

// Particles and see-through things on top of the scene: 3,000 billboards (every other one
// additive) in clouds over the field, and 300 transparent spheres; all drawn back to front.
void AddEffects(DrawList& list) {
  for (int i = 0; i < 3000; ++i) {
    Billboard b;
    // Makes 30 clouds of 100, six to a row. Billboard 1234 is in cloud 12, column 0 of row 2, at x
    // = -12 + 0.4 = -11.6 and z = -6 + 10 + 1.2 = 5.2.
    const int cloud = i / 100;
    b.position = {-12.f + float(cloud % 6) * 5.f + float(i % 10) * 0.1f, 1.f + float(i % 7) * 0.2f,
                  -6.f + float(cloud / 6) * 5.f + float(i % 13) * 0.1f};
    b.size = 0.3f;
    b.color = {1, 0.6f, 0.2f, 0.7f};
    b.additive = i % 2 == 1;
    list.billboards.push_back(b);
  }
  for (int i = 0; i < 300; ++i) {
    MeshInstance m = Part(PrimitiveMesh::Sphere, Trs({-14.f + float(i % 30), 0.5f, -8.f + float(i / 30) * 2.f}, Vec3(0.8f)),
                          {0.3f, 0.6f, 1, 0.4f});
    m.castsShadow = false;
    list.meshes.push_back(m);
  }
}

DrawList BuildScene(bool shadows) {
  DrawList list;
  list.viewportWidth = kWidth;
  list.viewportHeight = kHeight;
  list.hasCamera = true;
  list.camera.position = {0, 26, -22};
  // The view matrix is the inverse of the camera's own placement, which is built here from its
  // position and a rotation towards (0, 0, 4).
  list.camera.view = glm::inverse(glm::translate(Mat4(1.f), list.camera.position) *
                                  glm::mat4_cast(LookRotation(Vec3(0, 0, 4) - list.camera.position)));
  // The cast matters: 540 / 960 in integers would be 0, not 0.5625.
  list.camera.projection = glm::perspective(glm::radians(50.f), float(kWidth) / kHeight, 0.3f, 200.f);
  list.light.direction = {0.35f, -1.f, 0.5f};

  MeshInstance ground = Part(PrimitiveMesh::Plane, Trs({0, 0, 4}, {3, 1, 4}), {0.45f, 0.5f, 0.35f, 1});
  ground.castsShadow = false;
  list.meshes.push_back(ground);
  // Characters on a 15 x 20 grid over the field, a gunner in front.
  for (int i = 0; i < kCharacters; ++i) {
    const int gx = i % 15, gz = i / 15;
    // Odd rows shift by 1, half the column spacing. Character 16 has gx = 1 and gz = 1, which puts
    // it at x = -14 + 2 + 1 = -11 and z = -6.2.
    const Vec3 at{-14.f + gx * 2.f + (gz % 2), 0, -8.f + gz * 1.8f};
    const Color body = i == 0 ? Color{0.2f, 0.5f, 1, 1} : Color{0.8f, 0.25f + 0.02f * (i % 10), 0.2f, 1};
    AddCharacter(list, at, float(i * 37 % 360), body);
  }
  for (int i = 0; i < kBullets; ++i) {
    // 40 rows of 50; the last bullet lands at x = 13.93, z = 27.1.
    const float x = -14.f + float(i % 50) * 0.57f, z = -8.f + float(i / 50) * 0.9f;
    MeshInstance b = Part(PrimitiveMesh::Sphere, Trs({x, 1.f, z}, Vec3(0.18f)), {1, 0.9f, 0.3f, 1});
    b.unlit = true;
    b.castsShadow = false;
    list.meshes.push_back(b);
  }
  // Has to come after the last mesh is added, since it clears the flag only on those already in
  // the list. The spheres AddEffects appends later turn it off themselves.
  if (!shadows)
    for (MeshInstance& m : list.meshes) m.castsShadow = false;

  // A HUD: bars, buttons and a few labels.
  for (int i = 0; i < 12; ++i) {
    UiQuad q;
    // Four columns by three rows. The last quad spans x 410 to 520, inside the 540 width.
    q.min = {20.f + (i % 4) * 130.f, 20.f + (i / 4) * 50.f};
    q.max = q.min + Vec2(110, 36);
    q.color = {0, 0, 0, 0.5f};
    list.AddUiQuad(q);
  }
  for (const char* s : {"WAVE 7", "COINS 12,480", "x3 COMBO", "HP 80/100", "PAUSE"}) {
    UiText t;
    t.text = s;
    // The number of texts already in the list sets the row, so labels start at y = 200 and step
    // down by 48.
    t.min = {0, 200.f + list.uiTexts.size() * 48.f};
    t.max = {float(kWidth), t.min.y + 44};
    t.pixelSize = 36;
    t.bold = true;
    list.AddUiText(t);
  }
  return list;
}

// Start-up goes display, window, renderer, as each needs the one before. A failed step leaves ok
// false with the reason in error. Members are destroyed in reverse order, so the display outlives
// the window.
struct Backend {
  test::VirtualDisplay display;
  Window window;
  GlRenderer renderer;
  TextureStore textures;
  bool ok = false;
  std::string error;

  Backend() {
    if (!display.Start(kWidth + 100, kHeight + 100)) {
      error = "no X server: " + display.Error();
      return;
    }
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    // With vsync and the frame cap off, frames are not held back to a fixed rate, which would hide
    // their real cost.
    o.vsync = false;
    o.frameCap = 0;
    o.resizable = false;
    o.errorDialog = false;
    if (!window.Open(o)) {
      error = window.Error();
      return;
    }
    Input input;
    window.PumpEvents(input);
    ok = renderer.Init(window);
    if (!ok) error = "renderer did not initialise";
  }
  ~Backend() {
    // The renderer goes first, while the window it was initialised with is still open.
    renderer.Shutdown();
    window.Close();
  }
};

// Built on the first call and kept until the program exits, so start-up happens once; a failure is
// kept as well, and later runs do not retry.
Backend& Shared() {
  static Backend backend;
  return backend;
}

void BM_Frame(benchmark::State& state) {
  Backend& b = Shared();
  if (!b.ok) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  DrawList list = BuildScene(state.range(0) != 0);
  if (state.range(1) != 0) AddEffects(list);
  // Warm up: first-use uploads and text rasterising are not per-frame costs.
  for (int i = 0; i < 3; ++i) {
    b.renderer.Draw(list, b.textures);
    b.window.Present();
  }
  // Saved between Draw and Present and ahead of the timed loop, so it adds nothing to the timings.
  // Shadows on without effects gives render_bench_1_0.png.
  if (const char* dir = std::getenv("BREACHLINE_SHOTS")) {
    b.renderer.Draw(list, b.textures);
    b.renderer.SaveScreenshot(std::string(dir) + "/render_bench_" + std::to_string(state.range(0)) + "_" +
                              std::to_string(state.range(1)) + ".png");
    b.window.Present();
  }
  double fill = 0, gl = 0, swap = 0;
  int drawCalls = 0;
  for (auto _ : state) {
    b.renderer.Draw(list, b.textures);
    const auto t0 = std::chrono::steady_clock::now();
    b.window.Present();
    // Only Present is timed here; the fill and GL times come from the renderer's stats, read after
    // each Draw.
    swap += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fill += b.renderer.Stats().fillSeconds;
    gl += b.renderer.Stats().glSeconds;
    drawCalls = b.renderer.Stats().drawCalls;
  }
  const double n = double(state.iterations());
  // A rate counter is divided by elapsed time, and UseRealTime below makes that wall time, so
  // waiting outside this process counts too.
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  // Sums are in seconds: 0.5 s over 100 frames shows as 5 ms.
  state.counters["fill_ms"] = fill / n * 1e3;
  state.counters["gl_ms"] = gl / n * 1e3;
  state.counters["swap_ms"] = swap / n * 1e3;
  state.counters["draw_calls"] = drawCalls;
  state.counters["instances"] = double(b.renderer.Stats().meshInstances);
}
BENCHMARK(BM_Frame)->ArgNames({"shadows", "effects"})->Args({1, 0})->Args({0, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
