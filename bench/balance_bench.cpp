// One level played headless by the careful bot, from the menu to the end page, as a multiple of
// real time (game seconds simulated per wall second): what bounds scripts/balance. Level 6 is the
// typical one (a mixed crowd); 1 and 12 bracket it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

void BM_LevelHeadless(benchmark::State& state) {
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  constexpr float kDelta = 1.f / 60;
  double gameSeconds = 0, wallSeconds = 0;
  int levels = 0;
  unsigned seed = 1;
  for (auto _ : state) {
    std::string pattern = (fs::temp_directory_path() / "bl-balance-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      state.SkipWithError("no scratch folder");
      return;
    }
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.bot = "careful";
    o.levels = 1;
    o.level = static_cast<int>(state.range(0));  // a fresh save starts there
    o.seed = seed++;
    o.hasSeed = true;
    o.saveDir = pattern;
    const auto start = std::chrono::steady_clock::now();
    {
      app::Game game(o);
      if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
      }
      int frames = 0;
      while (!game.QuitRequested() && frames < 60 * 60 * 10) {
        game.Frame(kDelta);
        ++frames;
      }
      gameSeconds += frames * kDelta;
      ++levels;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    fs::remove_all(pattern, ec);
  }
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["game_s_per_level"] = levels ? gameSeconds / levels : 0;
}
BENCHMARK(BM_LevelHeadless)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
