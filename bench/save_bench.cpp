// The Coins property of the save store, as the game uses it: 10,000 reads and 10,000 writes
// through SaveOrLoadManager (key built from the tag, a prepared lookup or upsert per call). Each
// write is its own committed transaction. Writes are measured with the two durability settings:
// WAL + synchronous NORMAL (the game's: a crash of the game never loses a committed value) and
// WAL + FULL (also survives a power cut, one fsync per write). A last case adds the coin bar
// refresh that every write triggers in the menu.
// The file lives in $BL_BENCH_DIR if set, else the system temp dir; read the medians.
#include <benchmark/benchmark.h>

#include "bench/BenchSaveDir.h"
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCalls = 10000;
constexpr int kRepetitions = 9;

using bench::Backing;
using bench::BenchDir;

// An engine with the save store on the chosen backing and the SaveOrLoadManager registered;
// with `coinBar`, also a UI manager listing a coin bar item, as in the menu.
struct Game {
  Game(Backing backing, bool coinBar) {
    GameServices& services = engine.System<GameServices>();
    if (backing != Backing::Memory)
      services.saveStore = bl::KeyValueStore::Open(
          dir.SaveFile(), backing == Backing::FileFull ? bl::KeyValueStore::Sync::Full : bl::KeyValueStore::Sync::Normal);
    engine.RegisterScene("Menu", [](bl::Scene&) {});
    bl::Scene& menu = *engine.LoadScene("Menu");
    save = &menu.CreateObject("Save").AddComponent<SaveOrLoadManager>();
    if (coinBar) {
      auto& bar = menu.CreateObject("Coin Bar").AddComponent<CoinBar_Item>();
      bar.coinsAmount = &bar.gameObject().AddComponent<bl::Text>();
      bl::GameObject& uiObject = menu.CreateObject("UI");
      uiObject.SetActive(false);
      auto& ui = uiObject.AddComponent<UI_Manager>();
      ui.allItems = {&bar};
      ui.SetEnabled(false);
      uiObject.SetActive(true);
    }
  }
  BenchDir dir;
  bl::Engine engine;
  SaveOrLoadManager* save = nullptr;
};

void ReadCoins(benchmark::State& state, Backing backing) {
  Game game(backing, false);
  game.save->Coins(1250);
  for (auto _ : state) benchmark::DoNotOptimize(game.save->Coins());
  if (game.save->Coins() != 1250) state.SkipWithError("read back the wrong value");
}

void WriteCoins(benchmark::State& state, Backing backing, bool coinBar) {
  Game game(backing, coinBar);
  if (backing != Backing::Memory && !GameServices::Get().saveStore.IsPersistent()) state.SkipWithError("no file store");
  int coins = 0;
  for (auto _ : state) game.save->Coins(++coins);
  if (game.save->Coins() != coins) state.SkipWithError("a write was lost");
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Iterations(kCalls)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(ReadCoins, Memory, Backing::Memory)->Apply(Configure);
BENCHMARK_CAPTURE(ReadCoins, FileWalNormal, Backing::FileNormal)->Apply(Configure);
BENCHMARK_CAPTURE(WriteCoins, Memory, Backing::Memory, false)->Apply(Configure);
BENCHMARK_CAPTURE(WriteCoins, FileWalNormal, Backing::FileNormal, false)->Apply(Configure);
BENCHMARK_CAPTURE(WriteCoins, FileWalFull, Backing::FileFull, false)->Apply(Configure);
BENCHMARK_CAPTURE(WriteCoins, FileWalNormalWithCoinBar, Backing::FileNormal, true)->Apply(Configure);

}  // namespace
