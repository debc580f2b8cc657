// The save store's cost per call: 10,000 reads and 10,000 writes of the coin key, on a file store
// (WAL, synchronous NORMAL and FULL) and in memory. Each benchmark is repeated; read the medians.
// The file lives in $BL_BENCH_DIR if set, else the system temp dir: put it on the disk that the
// game's save would be on (a tmpfs makes every sync free).
#include <benchmark/benchmark.h>

#include "bench/BenchSaveDir.h"
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/services/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using bl::KeyValueStore;

constexpr const char* kKey = "Data.txt?tag=COIN";
constexpr int kCalls = 10000;
constexpr int kRepetitions = 9;

using bench::Backing;
using bench::BenchDir;

KeyValueStore MakeStore(Backing backing, const BenchDir& dir) {
  switch (backing) {
    case Backing::Memory: return KeyValueStore::InMemory();
    case Backing::FileNormal: return KeyValueStore::Open(dir.SaveFile(), KeyValueStore::Sync::Normal);
    case Backing::FileFull: return KeyValueStore::Open(dir.SaveFile(), KeyValueStore::Sync::Full);
  }
  return KeyValueStore::InMemory();
}

void Read(benchmark::State& state, Backing backing) {
  BenchDir dir;
  KeyValueStore store = MakeStore(backing, dir);
  store.SetInt(kKey, 1250);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(kKey, 0));
  if (store.GetInt(kKey, 0) != 1250) state.SkipWithError("read back the wrong value");
}

void Write(benchmark::State& state, Backing backing) {
  BenchDir dir;
  KeyValueStore store = MakeStore(backing, dir);
  if (backing != Backing::Memory && !store.IsPersistent()) state.SkipWithError("no file store");
  int coins = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.SetInt(kKey, ++coins));
  if (store.GetInt(kKey, 0) != coins) state.SkipWithError("a write was lost");
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Iterations(kCalls)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(Read, Memory, Backing::Memory)->Apply(Configure);
BENCHMARK_CAPTURE(Read, FileWalNormal, Backing::FileNormal)->Apply(Configure);
BENCHMARK_CAPTURE(Write, Memory, Backing::Memory)->Apply(Configure);
BENCHMARK_CAPTURE(Write, FileWalNormal, Backing::FileNormal)->Apply(Configure);
BENCHMARK_CAPTURE(Write, FileWalFull, Backing::FileFull)->Apply(Configure);

}  // namespace
