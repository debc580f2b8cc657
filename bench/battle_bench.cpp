// One frame of a busy battle on the real content: level 1 with its walls, props and gunner, and
// 100 or 300 monsters (the game's own template: body, capsule, posed model, numeric bar, path
// line) chasing the gunner, raging, running at the walls and bouncing off stunned. No bullets.
// The gunner shrugs off every touch and the walls never break, so the fight goes on for the
// whole run. Reports the median and the 90th percentile of the frame time, and heap allocations
// per frame. Run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/Content.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

// Counts C++ heap allocations; the replacement pair below is matched, GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> allocations{0};
}
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kDelta = 1.f / 60.f;
constexpr int kWarmupFrames = 300;  // everyone has entered, chased and attacked at least once
constexpr int kFrames = 600;

void BM_BattleFrame(benchmark::State& state) {
  const int monsters = static_cast<int>(state.range(0));
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  bl::Engine engine;
  engine.Seed(11);
  content::RegisterTemplatesAndLevels(engine);
  engine.RegisterScene("Bench Menu", [](bl::Scene&) {});
  engine.LoadScene("Bench Menu");
  engine.LoadScene("Level01");
  GameManager& game = *GameManager::instance;
  game.GameStarted = true;
  PlayerControl::instance->maxInvinsibleTime = 1e9f;
  engine.Frame(kDelta);
  for (const bl::Ref<Wall_Base>& wall : game.allWalls) {
    wall->maxHealth = 1 << 30;
    wall->Health(1 << 30);
  }

  const bl::GameObject& kind = *engine.Templates().Find("Monster_Grunt");
  bl::Transform& parent = game.enemiesParent->transform();
  const bl::Vec3 centre = parent.position();
  for (int i = 0; i < monsters; ++i) {
    const bl::Vec3 at{centre.x + bl::Random::Range(-10.f, 10.f), 0, centre.z + bl::Random::Range(-10.f, 10.f)};
    bl::GameObject* copy = bl::Instantiate(kind, at, bl::IdentityRotation(), &parent);
    copy->GetComponent<Enemy_Base>()->StartChasePlayer();
  }
  for (int i = 0; i < kWarmupFrames; ++i) engine.Frame(kDelta);

  std::vector<double> times;
  times.reserve(kFrames);
  uint64_t allocs = 0;
  for (auto _ : state) {
    times.clear();
    const uint64_t before = allocations.load();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      engine.Frame(kDelta);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    allocs = allocations.load() - before;
  }
  std::sort(times.begin(), times.end());
  int moving = 0;
  int stunned = 0;
  for (const bl::Ref<Enemy_Base>& e : game.allEnemies) {
    if (!e) continue;
    moving += e->CurrentState() == Enemy_Base::EnemyState::Moving;
    stunned += e->CurrentState() == Enemy_Base::EnemyState::Stuned;
  }
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
  state.counters["allocs/frame"] = static_cast<double>(allocs) / kFrames;
  state.counters["attacking"] = moving;
  state.counters["stunned"] = stunned;
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
