// How much faster than real time the headless game runs: the --autoplay bot plays the game from
// its menu (the real content, catalogue and save store, on a scratch save) through the first N
// levels, menus and end pages included, one thread. Counters: realtime_x (seconds of play, at the
// window's 60 frames a second, per second of wall time), ms/frame, frames and levels finished
// (the setup before the first frame is not counted).
//
//   taskset -c 3 build-rel/bench/headless_bench
//
// BM_Headless/levels:6 is the first run of a player's levels (a typical spread of easy and
// middling battles); /levels:1 the first battle alone.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Game.h"
#include "bench/BenchSaveDir.h"
#include "platform/core/Log.h"

namespace {

constexpr float kDelta = 1.f / 60.f;
constexpr int kMaxFrames = 60 * 60 * 30;  // half an hour of play: a stuck bot ends here

void BM_Headless(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  double seconds = 0;
  int frames = 0, finished = 0;
  for (auto _ : state) {
    bench::BenchDir dir;
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.levels = levels;
    options.seed = 3;
    options.hasSeed = true;
    options.saveDir = dir.SaveFile().parent_path().string();
    app::Game game(options);
    if (!game.Start()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    int f = 0;
    while (f < kMaxFrames && !game.Bot()->Done() && !game.QuitRequested()) {
      game.Frame(kDelta);
      ++f;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += f;
    finished += game.Bot()->LevelsFinished();
  }
  state.counters["realtime_x"] = frames * static_cast<double>(kDelta) / seconds;
  state.counters["ms/frame"] = seconds * 1e3 / frames;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["levels"] = static_cast<double>(finished) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Headless)->ArgName("levels")->Arg(1)->Arg(6)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);

}  // namespace
