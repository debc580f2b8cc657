// Battles, run by hand.
//
// BM_RealBattle: one frame of a level as it is played, on the game's own content and catalogue:
// the real menu and UI (the HUD counts down), the level entered through START, monsters spawned
// by the battle's timer, the gunner and every ally firing, monsters dying, splitting and dropping
// power-ups. The gunner stands just behind the walls and shrugs off every touch after the first,
// so the battle runs its course. "typical" is the sixth level (a mid-curve snow battle, its catalogue
// delays) measured from 15 s into the battle; "busy" is the twelfth (golems, brutes, splitters)
// with the whole level spawned in the first seconds, measured from 8 s. Reports the median and
// the 90th percentile of the frame time, heap allocations per frame, and the living monsters and
// bullets on the field on average.
//
// BM_BattleFrame: one frame of level 1 on the real content, with its walls, props, gunner and
// allies (the catalogue's count on the walls, two in the field, who soon fall in the crowd), 100,
// 300, 800 or 1,600 monsters (the game's own template, laid out at one density: the square they
// start in grows with the crowd) chasing the gunner, raging, running at the walls and bouncing
// off stunned, and 2,000 of the rifle's bullets in flight at monster height across that square,
// topped up before every frame as hits and misses remove them (the gunner and the allies fire
// their own on top). Nobody dies: the monsters and walls have endless health and
// the gunner shrugs off every touch. Reports the median and the 90th percentile of the frame time,
// heap allocations and bullets fired per frame; compare the medians across the sizes (the growth
// exponent from 100 to 1,600 is log(t1600 / t100) / log(16)).
//
// BM_BattlePhysics*: the physics of 300, 800 or 1,600 monsters and 2,000 bullets at one crowd
// density (the field grows with the crowd), shaped as the templates shape them and on the game's
// layers (monsters meet each other, bullets meet only monsters), once through our components (a
// whole engine frame of one fixed step, contact reports included) and twice as the same bodies in
// a bare Bullet world filtered the same way: "BareBullet" flies the bullets as rigid bodies (which
// flatters us: Bullet integrates them in its own loop), "BareTriggers" as our layer does, trigger
// objects moved by hand before each step, their overlaps read from the manifolds after it. Compare
// the medians at each size; run them interleaved:
//   build-rel/bench/battle_bench --benchmark_filter=BattlePhysics --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchBattle.h"
#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "content/PhysicsLayers.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/UI_Manager.h"
#include "game/weapons/Bullet_Base.h"
#include "game/weapons/BulletPool.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/AllocationCounter.h"

#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define BL_BENCH_BARE_BULLET 1
#endif


namespace {

constexpr float kDelta = 1.f / 60.f;
constexpr int kWarmupFrames = 300;  // everyone has entered, chased and attacked at least once
constexpr int kFrames = 600;
constexpr int kBullets = 2000;

// Keeps `kBullets` rifle bullets in flight: each new one starts on a ring around the monsters'
// square and flies at a random point inside it, at the height of the monsters' middle. They come
// from the level's bullet pool, as the guns' do, so a spent one is parked and taken back rather
// than made anew.
class BulletStream {
 public:
  BulletStream(const Bullet_Base& kind, const bl::Vec3& centre, float spread)
      : kind_(kind), centre_(centre), spread_(spread) {
    live_.reserve(kBullets);
  }

  int TopUp() {
    std::erase_if(live_, [](const bl::Ref<Bullet_Base>& b) { return !b || b->Parked(); });
    int fired = 0;
    BulletPool* pool = BulletPool::Get();
    while (live_.size() < kBullets) {
      const float a = bl::Random::Range(0.f, 6.2831853f);
      const float ring = 1.6f * spread_;
      const bl::Vec3 from = centre_ + bl::Vec3(std::cos(a) * ring, 0.9f, std::sin(a) * ring);
      const bl::Vec3 to =
          centre_ + bl::Vec3(bl::Random::Range(-spread_, spread_), 0.9f, bl::Random::Range(-spread_, spread_));
      Bullet_Base* b = pool ? pool->TakeBullet(kind_, from) : nullptr;
      if (!b) return fired;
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
  float spread_;  // half the side of the square aimed at
  std::vector<bl::Ref<Bullet_Base>> live_;
};

// Parked bullets wait in the pool, out of the battle.
size_t BulletsInFlight() {
  std::vector<Bullet_Base*> all = bl::FindObjectsOfType<Bullet_Base>();
  return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const Bullet_Base* b) { return !b->Parked(); }));
}

template <class Pred>
bool RunUntil(bl::Engine& engine, Pred done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine.Frame(kDelta);
  }
  return done();
}

void BM_RealBattle(benchmark::State& state) {
  const bool busy = state.range(0) == 1;
  const size_t levelIndex = busy ? 11 : 5;
  const float measureFrom = busy ? 8.f : 15.f;  // seconds of battle
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  bl::Engine engine;
  engine.Seed(5);
  engine.System<GameServices>();
  const content::GameData data = content::LoadGameData(engine);
  if (!data.ok() || data.levels.size() <= levelIndex) {
    state.SkipWithError(data.ok() ? "the catalogue is too short" : data.Message().c_str());
    return;
  }
  if (busy) {
    LevelInfo& level = *data.levels[levelIndex];
    level.spawnMinDelay = 0.2f;
    level.SpawnMaxDelay(0.4f);
  }
  content::RegisterMenuScene(engine, data);
  engine.LoadScene(content::kMenuScene, false);
  if (!RunUntil(engine, [] { return SaveOrLoadManager::instance != nullptr; }, 10)) {
    state.SkipWithError("no save store");
    return;
  }
  SaveOrLoadManager::instance->CurrentLevel(static_cast<int>(levelIndex));
  SaveOrLoadManager::instance->TutorialIndex(100);  // a returning player: no tutorial
  if (!RunUntil(engine, [] { return UI_Manager::instance && UI_Manager::instance->LevelLoad(); }, 60)) {
    state.SkipWithError("the level did not load");
    return;
  }
  RunUntil(engine, [] { return false; }, 5);
  UI_Manager::instance->StartGame();
  if (!RunUntil(engine, [] { return GameManager::instance && GameManager::instance->GameStarted; }, 600)) {
    state.SkipWithError("the battle did not start");
    return;
  }
  GameManager& game = *GameManager::instance;
  PlayerControl::instance->maxInvinsibleTime = 1e9f;
  // Close behind the walls, where a player fights from, so its gun reaches the crowd at them.
  PlayerControl::instance->transform().SetPosition({0, 0, -2.5f});
  RunUntil(engine, [] { return false; }, static_cast<int>(measureFrom / kDelta));

  std::vector<double> times;
  times.reserve(kFrames);
  uint64_t allocs = 0;
  double monsters = 0, bullets = 0;
  for (auto _ : state) {
    times.clear();
    monsters = bullets = 0;
    allocs = 0;
    for (int i = 0; i < kFrames; ++i) {
      const long before = bl::test::AllocationCount();
      const auto t0 = std::chrono::steady_clock::now();
      engine.Frame(kDelta);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      allocs += static_cast<uint64_t>(bl::test::AllocationCount() - before);
      if (i % 60 == 0) {  // outside the frame's time and allocations
        state.PauseTiming();
        for (const bl::Ref<Enemy_Base>& e : game.allEnemies) monsters += e && e->isAlive();
        bullets += static_cast<double>(BulletsInFlight());
        state.ResumeTiming();
      }
    }
  }
  std::sort(times.begin(), times.end());
  const double samples = kFrames / 60.0;
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
  state.counters["allocs/frame"] = static_cast<double>(allocs) / kFrames;
  state.counters["monsters"] = monsters / samples;
  state.counters["bullets"] = bullets / samples;
  state.counters["spawned"] = game.EnemiesSpawnedCount();
  state.counters["over"] = game.IsOver();
}
BENCHMARK(BM_RealBattle)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BattleFrame(benchmark::State& state) {
  const int monsters = static_cast<int>(state.range(0));
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  bl::Engine engine;
  engine.Seed(11);
  GameManager* started = bench::StartLevelOneBattle(engine, state, kDelta);
  if (!started) return;
  GameManager& game = *started;
  for (const bl::Ref<Wall_Base>& wall : game.allWalls) {
    wall->maxHealth = 1 << 30;
    wall->Health(1 << 30);
  }

  bl::GameObject& kind = *engine.Templates().Find("Monster_Grunt");
  kind.GetComponent<Enemy_Base>()->maxHealth = 1 << 30;  // later copies only
  bl::Transform& parent = game.enemiesParent->transform();
  const bl::Vec3 centre = parent.position();
  // 100 monsters start in a 20 m square; a larger crowd in a larger one, at the same density.
  const float spread = 10.f * std::sqrt(static_cast<float>(monsters) / 100.f);
  for (int i = 0; i < monsters; ++i) {
    const bl::Vec3 at{centre.x + bl::Random::Range(-spread, spread), 0, centre.z + bl::Random::Range(-spread, spread)};
    bl::GameObject* copy = bl::Instantiate(kind, at, bl::IdentityRotation(), &parent);
    copy->GetComponent<Enemy_Base>()->StartChasePlayer();
  }
  BulletStream stream(*engine.Templates().Find("Bullet_Rifle")->GetComponent<Bullet_Base>(), centre, spread);
  for (int i = 0; i < kWarmupFrames; ++i) {
    stream.TopUp();
    engine.Frame(kDelta);
  }

  const size_t allies = game.allWallDummies.size() + game.allFieldDummies.size();
  std::vector<double> times;
  times.reserve(kFrames);
  uint64_t allocs = 0;
  int64_t fired = 0;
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
    allocs = static_cast<uint64_t>(bl::test::AllocationCount() - before);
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
  state.counters["bullets_fired/frame"] = static_cast<double>(fired) / kFrames;
  state.counters["bullets_alive"] = static_cast<double>(BulletsInFlight());
  state.counters["allies"] = static_cast<double>(allies);
  state.counters["attacking"] = moving;
  state.counters["stunned"] = stunned;
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(300)->Arg(800)->Arg(1600)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- physics of a crowd and 2,000 bullets ----------------------------------------------------------

constexpr int kBaseMonsters = 300;
constexpr float kStep = 0.02f;
constexpr float kBaseArena = 30.f;  // bullets turn back at |x| = arena
constexpr float kMonsterRadius = 0.45f;  // the smallest monster's capsule
constexpr float kMonsterHeight = 1.8f;
constexpr float kMonsterMass = 5.f;
constexpr float kBulletRadius = 0.12f;
constexpr float kBulletSpeed = 30.f;
constexpr int kPhysicsWarmup = 100;

struct Layout {
  float arena = kBaseArena;
  std::vector<bl::Vec3> monsters, bullets;
  std::vector<float> bulletSpeed;
};

// 300 monsters fill the middle of a 60 m square; a larger crowd gets a field grown to keep the
// same room for each monster.
Layout MakeLayout(int monsters) {
  Layout l;
  l.arena = kBaseArena * std::sqrt(static_cast<float>(monsters) / kBaseMonsters);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-l.arena, l.arena);
  for (int i = 0; i < monsters; ++i) l.monsters.emplace_back(u(rng) * 0.7f, 0.f, u(rng) * 0.7f);
  for (int i = 0; i < kBullets; ++i) {
    l.bullets.emplace_back(u(rng), 0.9f, u(rng));
    l.bulletSpeed.push_back(i % 2 ? kBulletSpeed : -kBulletSpeed);
  }
  return l;
}

bl::Vec3 WalkVelocity(int i, int frame) {
  const float a = static_cast<float>(i) * 0.7f + static_cast<float>(frame) * 0.01f;
  return bl::Vec3(std::cos(a) * 3.f, 0.f, std::sin(a) * 3.f);
}

float BulletVelocity(float x, float v, float arena) {
  if (x > arena && v > 0) return -v;
  if (x < -arena && v < 0) return -v;
  return v;
}

// Counts the trigger reports our components deliver, so both halves can show the same work.
class HitCounter final : public bl::Behaviour {
  BL_COMPONENT(HitCounter)
 public:
  static inline long hits = 0;
  void OnTriggerEnter(bl::Collider&) override { ++hits; }
};

void BM_BattlePhysicsOurComponents(benchmark::State& state) {
  const Layout l = MakeLayout(static_cast<int>(state.range(0)));
  bl::Engine engine;
  engine.RegisterScene("Battle", [](bl::Scene&) {});
  engine.LoadScene("Battle");
  content::ApplyPhysicsLayers(engine);

  std::vector<bl::Rigidbody*> monsters;
  for (const bl::Vec3& p : l.monsters) {
    bl::GameObject& o = bl::GameObject::Create("monster");
    o.SetLayer(content::layers::EnemyInChase);
    o.transform().SetPosition(p);
    auto& c = o.AddComponent<bl::CapsuleCollider>();
    c.SetRadius(kMonsterRadius);
    c.SetHeight(kMonsterHeight);
    c.SetCenter({0, kMonsterHeight / 2, 0});
    auto& rb = o.AddComponent<bl::Rigidbody>();
    rb.SetMass(kMonsterMass);
    rb.SetUseGravity(false);
    rb.SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
    monsters.push_back(&rb);
  }
  std::vector<bl::Rigidbody*> bullets;
  std::vector<float> speed = l.bulletSpeed;
  for (const bl::Vec3& p : l.bullets) {
    bl::GameObject& o = bl::GameObject::Create("bullet");
    o.SetLayer(content::layers::Bullet);
    o.transform().SetPosition(p);
    auto& s = o.AddComponent<bl::SphereCollider>();
    s.SetRadius(kBulletRadius);
    s.SetTrigger(true);
    auto& rb = o.AddComponent<bl::Rigidbody>();
    rb.SetUseGravity(false);
    o.AddComponent<HitCounter>();
    bullets.push_back(&rb);
  }

  int frame = 0;
  auto runFrame = [&] {
    for (size_t i = 0; i < monsters.size(); ++i) monsters[i]->SetVelocity(WalkVelocity(static_cast<int>(i), frame));
    for (int i = 0; i < kBullets; ++i) {
      bl::Rigidbody& rb = *bullets[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      v = BulletVelocity(rb.transform().position().x, v, l.arena);
      rb.SetVelocity(bl::Vec3(v, 0, 0));
    }
    engine.Frame(kStep);
    ++frame;
  };
  for (int i = 0; i < kPhysicsWarmup; ++i) runFrame();
  const uint64_t stepsBefore = bl::Physics::World().stepCount();
  const long allocationsBefore = bl::test::AllocationCount();
  HitCounter::hits = 0;
  for (auto _ : state) runFrame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["steps/frame"] = static_cast<double>(bl::Physics::World().stepCount() - stepsBefore) / frames;
  state.counters["allocs/frame"] = static_cast<double>(bl::test::AllocationCount() - allocationsBefore) / frames;
  state.counters["hits/frame"] = static_cast<double>(HitCounter::hits) / frames;
}

#ifdef BL_BENCH_BARE_BULLET

constexpr int kMonsterGroup = 1 << 6;
constexpr int kBulletGroup = 1 << 7;

// The monsters as a plain Bullet program sets them up: dynamic capsules with linear factor
// (1, 0, 1) and no rotation, meeting each other and the bullets.
struct BareCrowd {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btCapsuleShape capsuleShape{kMonsterRadius, kMonsterHeight - 2 * kMonsterRadius};
  std::vector<std::unique_ptr<btRigidBody>> monsters;

  explicit BareCrowd(const Layout& l) {
    world.setGravity(btVector3(0, -9.81f, 0));
    btVector3 inertia;
    capsuleShape.calculateLocalInertia(kMonsterMass, inertia);
    for (const bl::Vec3& p : l.monsters) {
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(kMonsterMass, nullptr, &capsuleShape, inertia));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + kMonsterHeight / 2, p.z)));
      body->setLinearFactor(btVector3(1, 0, 1));
      body->setAngularFactor(btVector3(0, 0, 0));
      body->setDamping(0, 1.f - std::exp(-0.05f));
      world.addRigidBody(body.get(), kMonsterGroup, kMonsterGroup | kBulletGroup);
      body->setGravity(btVector3(0, 0, 0));
      monsters.push_back(std::move(body));
    }
  }
  ~BareCrowd() {
    for (auto& b : monsters) world.removeRigidBody(b.get());
  }
  void Walk(int frame) {
    for (size_t i = 0; i < monsters.size(); ++i) {
      btRigidBody& b = *monsters[i];
      const bl::Vec3 v = WalkVelocity(static_cast<int>(i), frame);
      b.setLinearVelocity(btVector3(v.x, 0, v.z));
      b.activate(true);
    }
  }
};

// Bullets as gravity-free sphere bodies without contact response, integrated by Bullet.
void BM_BattlePhysicsBareBullet(benchmark::State& state) {
  const Layout l = MakeLayout(static_cast<int>(state.range(0)));
  BareCrowd crowd(l);
  btSphereShape bulletShape(kBulletRadius);
  std::vector<std::unique_ptr<btRigidBody>> bullets;
  btVector3 bulletInertia;
  bulletShape.calculateLocalInertia(1.f, bulletInertia);
  for (const bl::Vec3& p : l.bullets) {
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &bulletShape, bulletInertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    crowd.world.addRigidBody(body.get(), kBulletGroup, kMonsterGroup);
    body->setGravity(btVector3(0, 0, 0));
    bullets.push_back(std::move(body));
  }

  std::vector<float> speed = l.bulletSpeed;
  int frame = 0;
  auto runFrame = [&] {
    crowd.Walk(frame);
    for (int i = 0; i < kBullets; ++i) {
      btRigidBody& b = *bullets[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      v = BulletVelocity(b.getWorldTransform().getOrigin().x(), v, l.arena);
      b.setLinearVelocity(btVector3(v, 0, 0));
      b.activate(true);
    }
    crowd.world.stepSimulation(kStep, 0, kStep);
    ++frame;
  };
  for (int i = 0; i < kPhysicsWarmup; ++i) runFrame();
  for (auto _ : state) runFrame();
  for (auto& b : bullets) crowd.world.removeRigidBody(b.get());
}

// Bullets the way the game flies them: a trigger sphere (no contact response) that our code moves
// before every step, and after the step a walk over the manifolds that keeps each bullet-monster
// overlap in a set and counts the new ones (what a trigger report needs at the least).
void BM_BattlePhysicsBareTriggers(benchmark::State& state) {
  const Layout l = MakeLayout(static_cast<int>(state.range(0)));
  BareCrowd crowd(l);
  btSphereShape bulletShape(kBulletRadius);
  std::vector<std::unique_ptr<btCollisionObject>> bullets;
  for (const bl::Vec3& p : l.bullets) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&bulletShape);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    crowd.world.addCollisionObject(o.get(), kBulletGroup, kMonsterGroup);
    o->forceActivationState(ACTIVE_TAG);
    bullets.push_back(std::move(o));
  }

  std::vector<float> speed = l.bulletSpeed;
  std::vector<uint64_t> touching, now;
  touching.reserve(4096);
  now.reserve(4096);
  long hits = 0;
  int frame = 0;
  auto runFrame = [&] {
    crowd.Walk(frame);
    for (int i = 0; i < kBullets; ++i) {
      btCollisionObject& o = *bullets[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      btVector3 at = o.getWorldTransform().getOrigin();
      v = BulletVelocity(at.x(), v, l.arena);
      at.setX(at.x() + v * kStep);
      o.getWorldTransform().setOrigin(at);
    }
    crowd.world.stepSimulation(kStep, 0, kStep);
    now.clear();
    const int count = crowd.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = crowd.dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      if (!(m->getBody0()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
          !(m->getBody1()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        continue;
      bool overlapping = false;
      for (int k = 0; k < points && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0;
      if (!overlapping) continue;
      const auto a = reinterpret_cast<uintptr_t>(m->getBody0());
      const auto b = reinterpret_cast<uintptr_t>(m->getBody1());
      now.push_back(static_cast<uint64_t>(a ^ (b << 1)));
    }
    std::sort(now.begin(), now.end());
    for (uint64_t k : now) hits += !std::binary_search(touching.begin(), touching.end(), k);
    touching.swap(now);
    ++frame;
  };
  for (int i = 0; i < kPhysicsWarmup; ++i) runFrame();
  hits = 0;
  for (auto _ : state) runFrame();
  state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  for (auto& o : bullets) crowd.world.removeCollisionObject(o.get());
}

#endif

void PhysicsSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("monsters")->Arg(300)->Arg(800)->Arg(1600);
  b->Unit(benchmark::kMillisecond)->Iterations(250)->Repetitions(15)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_BattlePhysicsOurComponents)->Apply(PhysicsSizes);
#ifdef BL_BENCH_BARE_BULLET
BENCHMARK(BM_BattlePhysicsBareBullet)->Apply(PhysicsSizes);
BENCHMARK(BM_BattlePhysicsBareTriggers)->Apply(PhysicsSizes);
#endif

}  // namespace
