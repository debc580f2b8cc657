// Bullets in a busy battle, run by hand.
//
// BM_BulletStream/pooled:1 and /pooled:0: level 1 on the real content with 300 monsters (the
// game's grunt, endless health) standing in their square, and 2,000 rifle bullets kept in flight
// at them from a ring around the square, topped up before every frame as hits remove them
// (misses run out of time). Pooled, every bullet is taken from the level's bullet pool and parked
// there when spent, as the guns do; unpooled, each is a fresh copy of the template destroyed when
// spent. Reports the median and 90th percentile frame time, heap allocations per frame and
// bullets fired per frame; compare the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchBattle.h"
#include "content/Content.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/weapons/BulletPool.h"
#include "game/weapons/Bullet_Base.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr float kDelta = 1.f / 60.f;
constexpr int kWarmupFrames = 300;  // longer than a bullet's time: the pool is at its size
constexpr int kFrames = 600;
constexpr int kBullets = 2000;
constexpr int kMonsters = 300;

class Stream {
 public:
  Stream(const Bullet_Base& kind, const bl::Vec3& centre, bool pooled) : kind_(kind), centre_(centre), pooled_(pooled) {
    live_.reserve(kBullets);
  }

  int TopUp() {
    std::erase_if(live_, [](const bl::Ref<Bullet_Base>& b) { return !b || b->Parked(); });
    int fired = 0;
    while (live_.size() < kBullets) {
      const float a = bl::Random::Range(0.f, 6.2831853f);
      const bl::Vec3 from = centre_ + bl::Vec3(std::cos(a) * 16, 0.9f, std::sin(a) * 16);
      const bl::Vec3 to = centre_ + bl::Vec3(bl::Random::Range(-10.f, 10.f), 0.9f, bl::Random::Range(-10.f, 10.f));
      Bullet_Base* b = nullptr;
      if (pooled_) {
        b = BulletPool::Get()->TakeBullet(kind_, from);
      } else {
        b = bl::Instantiate(kind_, from, bl::IdentityRotation());
        GameManager::instance->MoveObjectToGameScene(b->gameObject());
      }
      b->transform().LookAt(to);
      b->SetDamage(1, false);
      live_.emplace_back(b);
      ++fired;
    }
    return fired;
  }

 private:
  const Bullet_Base& kind_;
  bl::Vec3 centre_;
  bool pooled_;
  std::vector<bl::Ref<Bullet_Base>> live_;
};

void BM_BulletStream(benchmark::State& state) {
  const bool pooled = state.range(0) != 0;
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  bl::Engine engine;
  engine.Seed(11);
  GameManager* started = bench::StartLevelOneBattle(engine, state, kDelta);
  if (!started) return;
  GameManager& game = *started;

  bl::GameObject& kind = *engine.Templates().Find("Monster_Grunt");
  Enemy_Base& enemyKind = *kind.GetComponent<Enemy_Base>();
  enemyKind.maxHealth = 1 << 30;
  enemyKind.chaseSpeedFactor = 0;  // they stand: the bench is about bullets, not a crowd
  enemyKind.dropItemChance = 0;
  bl::Transform& parent = game.enemiesParent->transform();
  const bl::Vec3 centre = parent.position();
  for (int i = 0; i < kMonsters; ++i) {
    const bl::Vec3 at{centre.x + bl::Random::Range(-10.f, 10.f), 0, centre.z + bl::Random::Range(-10.f, 10.f)};
    bl::Instantiate(kind, at, bl::IdentityRotation(), &parent);
  }
  Stream stream(*engine.Templates().Find("Bullet_Rifle")->GetComponent<Bullet_Base>(), centre, pooled);
  for (int i = 0; i < kWarmupFrames; ++i) {
    stream.TopUp();
    engine.Frame(kDelta);
  }

  std::vector<double> times;
  times.reserve(kFrames);
  long allocs = 0;
  long fired = 0;
  for (auto _ : state) {
    times.clear();
    fired = 0;
    const long before = bl::test::AllocationCount();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      fired += stream.TopUp();
      engine.Frame(kDelta);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    allocs = bl::test::AllocationCount() - before;
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
  state.counters["allocs/frame"] = static_cast<double>(allocs) / kFrames;
  state.counters["bullets_fired/frame"] = static_cast<double>(fired) / kFrames;
  if (BulletPool* pool = BulletPool::instance.Get()) {
    state.counters["pool_made"] = pool->MadeBullets();
    state.counters["pool_parked"] = pool->ParkedBullets();
  }
}
BENCHMARK(BM_BulletStream)->ArgName("pooled")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
