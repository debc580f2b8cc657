// Frames per second of the whole game in a real window on a private Xvfb (software GL with
// LP_NUM_THREADS=2 unless set, 540 x 960): the game starts from its menu with the --autoplay bot,
// which taps START and plays level 1. Once the battle runs the field is topped up to the case's
// number of monsters before every frame (a mix of every kind; the fallen are replaced, splits
// add to the count; the gunner cannot be hurt), the allies and the gunner fire, hits, deaths and
// splits throw particles and damage numbers.
//
// BM_WindowBattle/10 is a typical battle, /80 a busy one; fog_vignette:1 turns the camera's fog
// and vignette on at their defaults to show what they cost. Counters: fps (frames over wall time),
// the median and 90th percentile frame, and the median split of a frame: engine_ms (the game's
// whole frame, culling included), cull_ms (the culling pass alone, timed by running it once more),
// fill_ms (the renderer's own CPU work), gl_ms (its GL calls) and swap_ms (the buffer swap, where
// the software rasteriser finishes the frame); cpu_ms is the process's CPU time per frame over
// every thread (the rasteriser's too), steadier than wall time on a busy machine; rss_mb the
// process's resident memory after the case (run one case alone to read a battle's own figure).
// On software GL the rasteriser's threads do most of the work; the GL calls mostly wait for
// them. Set BREACHLINE_SHOTS=<dir> to keep a frame of each case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/Game.h"
#include "bench/BenchSaveDir.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "platform/backend/GlRenderer.h"
#include "platform/backend/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureLibrary.h"
#include "tests/support/VirtualDisplay.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kDelta = 1.f / 60.f;
constexpr int kWarmupFrames = 240;
constexpr int kFrames = 300;
constexpr const char* kKinds[] = {"Monster_Grunt", "Monster_Runner", "Monster_Splitter", "Monster_Brute",
                                  "Monster_Golem"};

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Resident memory of the process now, in megabytes (the window, the GL driver and the game).
double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// CPU time of the whole process, the rasteriser's threads included: steadier than wall time on a
// shared machine.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Backend {
  bl::test::VirtualDisplay display;
  bl::Window window;
  bl::GlRenderer renderer;
  bool ok = false;
  std::string error;

  Backend() {
    setenv("LP_NUM_THREADS", "2", 0);
    if (!display.Start(kWidth + 100, kHeight + 100)) {
      error = "no X server: " + display.Error();
      return;
    }
    bl::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.frameCap = 0;
    o.resizable = false;
    o.errorDialog = false;
    o.idleWhenInactive = false;
    if (!window.Open(o)) {
      error = window.Error();
      return;
    }
    ok = renderer.Init(window);
    if (!ok) error = "renderer did not initialise";
  }
  ~Backend() {
    renderer.Shutdown();
    window.Close();
  }
};

Backend& Shared() {
  static Backend backend;
  return backend;
}

// Keeps `count` monsters on the field, cycling through the kinds.
void TopUp(GameManager& game, int count, int& next) {
  int alive = 0;
  for (const bl::Ref<Enemy_Base>& e : game.allEnemies) alive += e && e->gameObject().activeInHierarchy();
  bl::Transform& parent = game.enemiesParent->transform();
  const bl::Vec3 centre = parent.position();
  for (; alive < count; ++alive, ++next) {
    bl::GameObject* kind = bl::Engine::Current().Templates().Find(kKinds[next % std::size(kKinds)]);
    if (!kind) continue;
    const bl::Vec3 at{centre.x + bl::Random::Range(-12.f, 12.f), 0, centre.z + bl::Random::Range(-6.f, 6.f)};
    bl::GameObject* copy = bl::Instantiate(*kind, at, bl::IdentityRotation(), &parent);
    copy->GetComponent<Enemy_Base>()->StartChasePlayer();
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_WindowBattle(benchmark::State& state) {
  Backend& b = Shared();
  if (!b.ok) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  const int monsters = static_cast<int>(state.range(0));
  const bool look = state.range(1) != 0;
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  bench::BenchDir save;
  app::Options options;
  options.autoplay = true;
  options.levels = 0;
  options.seed = 3;
  options.hasSeed = true;
  options.saveDir = save.SaveFile().parent_path().string();
  app::Game game(options);
  // Each run has a fresh engine, and the window tells only changes of its size.
  bl::RenderSystem::Get().SetViewport(b.window.DrawableWidth(), b.window.DrawableHeight());
  bl::Input& input = bl::Input::Current();
  input.SetWindowSize(b.window.DrawableWidth(), b.window.DrawableHeight());
  if (!game.Start()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  bl::RenderSystem& render = bl::RenderSystem::Get();
  // The camera's fog and vignette, at their defaults, on whatever camera is main.
  auto dress = [&] {
    if (bl::Camera* cam = bl::Camera::Main(); cam && look) {
      cam->fogEnabled = true;
      cam->vignetteEnabled = true;
    }
  };
  auto frame = [&] {
    dress();
    b.window.PumpEvents(input);
    render.SetViewport(b.window.DrawableWidth(), b.window.DrawableHeight());
    game.Frame(kDelta);
    b.renderer.Draw(render.drawList(), bl::TextureLibrary::Store());
  };
  int waited = 0;
  for (; waited < 4000 && !(GameManager::instance && GameManager::instance->GameStarted); ++waited) {
    frame();
    b.window.Present();
  }
  if (!GameManager::instance) {
    state.SkipWithError("the bot never started a battle");
    return;
  }
  GameManager& battle = *GameManager::instance;
  if (PlayerControl::instance) PlayerControl::instance->maxInvinsibleTime = 1e9f;
  // The level is won when as many monsters have died as its list holds, and the ones added here
  // die too: a long list keeps the battle going (the spawn timer adds a few of them meanwhile).
  if (!battle.enemyTemplates.empty())
    for (int i = 0; i < 2000; ++i) battle.enemyTemplates.push_back(battle.enemyTemplates.back());
  int next = 0;
  for (int i = 0; i < kWarmupFrames; ++i) {
    TopUp(battle, monsters, next);
    frame();
    b.window.Present();
  }

  std::vector<double> total, engine, cull, fill, gl, swap;
  int drawCalls = 0, instances = 0, billboards = 0, uiDrawCalls = 0, texts = 0;
  double rasterized = 0;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuMs();
    for (int i = 0; i < kFrames && GameManager::instance; ++i) {
      TopUp(battle, monsters, next);
      dress();
      const auto t0 = Clock::now();
      b.window.PumpEvents(input);
      render.SetViewport(b.window.DrawableWidth(), b.window.DrawableHeight());
      game.Frame(kDelta);
      const auto t1 = Clock::now();
      b.renderer.Draw(render.drawList(), bl::TextureLibrary::Store());
      const auto t2 = Clock::now();
      b.window.Present();
      const auto t3 = Clock::now();
      total.push_back(Ms(t0, t3));
      engine.push_back(Ms(t0, t1));
      swap.push_back(Ms(t2, t3));
      fill.push_back(b.renderer.Stats().fillSeconds * 1e3);
      gl.push_back(b.renderer.Stats().glSeconds * 1e3);
      const auto c0 = Clock::now();
      render.Cull();  // the same pass again: same list, timed alone
      cull.push_back(Ms(c0, Clock::now()));
      drawCalls = b.renderer.Stats().drawCalls;
      uiDrawCalls = b.renderer.Stats().uiDrawCalls;
      texts = b.renderer.Stats().texts;
      rasterized += b.renderer.Stats().textsRasterized;
      instances = b.renderer.Stats().meshInstances;
      billboards = static_cast<int>(render.drawList().billboards.size());
    }
    // The timed re-culls are not part of a frame.
    double culls = 0;
    for (double c : cull) culls += c;
    wall = std::chrono::duration<double>(Clock::now() - start).count() - culls * 1e-3;
    cpu = ProcessCpuMs() - cpuStart - culls;
  }
  if (const char* dir = std::getenv("BREACHLINE_SHOTS")) {
    frame();
    b.renderer.SaveScreenshot(std::string(dir) + "/window_bench_" + std::to_string(monsters) + (look ? "_look" : "") +
                              ".png");
    b.window.Present();
  }
  int alive = 0;
  for (const bl::Ref<Enemy_Base>& e : battle.allEnemies) alive += e && e->gameObject().activeInHierarchy();
  std::vector<double> sorted = total;
  std::sort(sorted.begin(), sorted.end());
  state.counters["fps"] = wall > 0 ? double(total.size()) / wall : 0;
  state.counters["rss_mb"] = ResidentMb();
  state.counters["median_ms"] = Median(total);
  state.counters["cpu_ms"] = total.empty() ? 0 : cpu / double(total.size());
  state.counters["p90_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 9 / 10];
  state.counters["engine_ms"] = Median(engine);
  state.counters["cull_ms"] = Median(cull);
  state.counters["fill_ms"] = Median(fill);
  state.counters["gl_ms"] = Median(gl);
  state.counters["swap_ms"] = Median(swap);
  state.counters["draw_calls"] = drawCalls;
  state.counters["ui_draw_calls"] = uiDrawCalls;
  state.counters["texts"] = texts;
  state.counters["texts_rasterized/frame"] = total.empty() ? 0 : rasterized / double(total.size());
  state.counters["instances"] = instances;
  state.counters["particles"] = billboards;
  state.counters["monsters"] = alive;
}
BENCHMARK(BM_WindowBattle)
    ->ArgNames({"monsters", "fog_vignette"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({80, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
