// One frame of physics for a busy battle: 300 dynamic capsules walking on a plane among 40 static
// boxes, 2,000 trigger bullets flying straight and 30 trigger spheres. Measured once through our
// components (a whole engine frame of one fixed step, contact reports included) and once as the
// same bodies in a bare Bullet world. Run by hand; compare the two medians. A third run adds a
// built level around the battle: 2,000 static wall pieces, each three levels below a room object,
// which never move (what the per-step check of unmoved colliders costs).
//
// The bare half needs Bullet's include directory on this program; without it only our half is
// built.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "tests/support/AllocationCounter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define BL_BENCH_BARE_BULLET 1
#endif


namespace {

// Builds one battle from a seeded layout and times frames of it, through engine components or
// directly on a Bullet world. Both halves take positions from MakeLayout and drive bodies with
// WalkVelocity and BulletVelocity, so they differ only in the code that owns and steps the bodies.
// Each half sets up its bodies, then uses a local runFrame lambda that writes velocities, steps
// once and advances the frame number. That lambda runs the warm-up first and the timed loop after
// it, so the timed frames carry on from a moving battle.
constexpr int kCapsules = 300;
constexpr int kBoxes = 40;
constexpr int kBullets = 2000;
constexpr int kSpheres = 30;
constexpr float kArena = 40.f;  // bullets turn back at |x| = kArena
constexpr float kStep = 0.02f;
// At 0.02 s a frame this is 2 simulated seconds, run before timing so that start-up work and the
// first settling of the bodies are left out.
constexpr int kWarmupFrames = 100;

struct Layout {
  std::vector<bl::Vec3> capsules, boxes, bullets, spheres;
  std::vector<float> bulletSpeed;
};

// The fixed seed makes each call in one program return the same layout, which is what makes the
// halves comparable. All lists draw from one generator, so changing a count or the order of the
// loops moves everything placed later.
Layout MakeLayout() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-kArena, kArena);
  Layout l;
  // The 0.8 keeps capsules within 32 units of the centre on each axis. A capsule is 2 high, so a
  // centre at 1.01 starts it 0.01 above the ground.
  for (int i = 0; i < kCapsules; ++i) l.capsules.emplace_back(u(rng) * 0.8f, 1.01f, u(rng) * 0.8f);
  for (int i = 0; i < kBoxes; ++i) l.boxes.emplace_back(u(rng), 1.f, u(rng));
  for (int i = 0; i < kBullets; ++i) {
    l.bullets.emplace_back(u(rng), 1.f, u(rng));
    // Odd bullets fly towards +x and even ones towards -x, 0.4 units per step.
    l.bulletSpeed.push_back(i % 2 ? 20.f : -20.f);
  }
  for (int i = 0; i < kSpheres; ++i) l.spheres.emplace_back(u(rng), 1.f, u(rng));
  return l;
}

// The walk: each capsule heads along a slowly turning direction.
bl::Vec3 WalkVelocity(int i, int frame) {
  // Neighbouring capsules start 0.7 radians apart and turn 0.01 per frame: capsule 10 at frame 100
  // heads along 7 + 1 = 8 radians. The speed stays 2 whatever the angle.
  const float a = static_cast<float>(i) * 0.7f + static_cast<float>(frame) * 0.01f;
  return bl::Vec3(std::cos(a) * 2.f, 0.f, std::sin(a) * 2.f);
}

// Reverses a bullet only if it is past an edge and still heading outwards. At x = 40.2 a speed of
// 20 becomes -20, and the sign test then stops it from flipping again if the next frame still
// finds it outside.
float BulletVelocity(float x, float v) {
  if (x > kArena && v > 0) return -v;
  if (x < -kArena && v < 0) return -v;
  return v;
}

// Shared body of both component benchmarks. Rooms are built in whole hundreds, so 0 pieces skips
// the loop, 2000 gives 20 rooms, and a remainder below 100 is dropped.
void RunOurComponents(benchmark::State& state, int levelPieces) {
  const Layout l = MakeLayout();
  bl::Engine engine;
  engine.RegisterScene("Battle", [](bl::Scene&) {});
  engine.LoadScene("Battle");

  // Rooms of 100 wall pieces each, on a ring outside the arena: room / wing / piece.
  for (int room = 0; room < levelPieces / 100; ++room) {
    bl::GameObject& r = bl::GameObject::Create("room");
    const float a = static_cast<float>(room) * 0.9f;
    r.transform().SetPosition(bl::Vec3(std::cos(a) * 70.f, 0, std::sin(a) * 70.f));
    r.transform().SetEulerAngles(bl::Vec3(0, static_cast<float>(room) * 17.f, 0));
    for (int wing = 0; wing < 4; ++wing) {
      bl::GameObject& w = bl::GameObject::Create("wing", &r.transform());
      // The four wings sit at x = -9, -3, 3 and 9 in the room; with 25 pieces each they make up
      // the room's 100.
      w.transform().SetLocalPosition(bl::Vec3(static_cast<float>(wing) * 6.f - 9.f, 0, 0));
      for (int i = 0; i < 25; ++i) {
        bl::GameObject& piece = bl::GameObject::Create("wall", &w.transform());
        piece.transform().SetLocalPosition(bl::Vec3(0, 1.f, static_cast<float>(i) - 12.f));
        piece.AddComponent<bl::BoxCollider>().SetSize(bl::Vec3(0.5f, 2, 1));
      }
    }
  }

  bl::GameObject& ground = bl::GameObject::Create("ground");
  // A box 1 thick centred at -0.5 puts the walking surface at y = 0, which the heights in
  // MakeLayout rely on.
  ground.transform().SetPosition(bl::Vec3(0, -0.5f, 0));
  ground.AddComponent<bl::BoxCollider>().SetSize(bl::Vec3(200, 1, 200));
  for (const bl::Vec3& p : l.boxes) {
    bl::GameObject& o = bl::GameObject::Create("box");
    o.transform().SetPosition(p);
    o.AddComponent<bl::BoxCollider>().SetSize(bl::Vec3(2, 2, 2));
  }
  for (const bl::Vec3& p : l.spheres) {
    bl::GameObject& o = bl::GameObject::Create("zone");
    o.transform().SetPosition(p);
    auto& s = o.AddComponent<bl::SphereCollider>();
    s.SetRadius(2.f);
    s.SetTrigger(true);
  }
  std::vector<bl::Rigidbody*> capsules;
  for (const bl::Vec3& p : l.capsules) {
    bl::GameObject& o = bl::GameObject::Create("monster");
    o.transform().SetPosition(p);
    auto& c = o.AddComponent<bl::CapsuleCollider>();
    c.SetRadius(0.5f);
    c.SetHeight(2.f);
    auto& rb = o.AddComponent<bl::Rigidbody>();
    // Stops capsules from tipping over while leaving them free to turn about Y; the bare half does
    // the same with its angular factor.
    rb.SetConstraints(bl::RigidbodyConstraints::FreezeRotationX | bl::RigidbodyConstraints::FreezeRotationZ);
    capsules.push_back(&rb);
  }
  std::vector<bl::Rigidbody*> bullets;
  std::vector<float> speed = l.bulletSpeed;
  for (const bl::Vec3& p : l.bullets) {
    bl::GameObject& o = bl::GameObject::Create("bullet");
    o.transform().SetPosition(p);
    auto& s = o.AddComponent<bl::SphereCollider>();
    s.SetRadius(0.1f);
    s.SetTrigger(true);
    auto& rb = o.AddComponent<bl::Rigidbody>();
    rb.SetUseGravity(false);
    bullets.push_back(&rb);
  }

  int frame = 0;
  auto runFrame = [&] {
    for (int i = 0; i < kCapsules; ++i) {
      bl::Rigidbody& rb = *capsules[static_cast<size_t>(i)];
      const bl::Vec3 v = WalkVelocity(i, frame);
      // Only the horizontal part is replaced. Writing 0 to y would wipe out the fall speed that
      // gravity has built up.
      rb.SetVelocity(bl::Vec3(v.x, rb.velocity().y, v.z));
    }
    for (int i = 0; i < kBullets; ++i) {
      bl::Rigidbody& rb = *bullets[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      // v refers into speed, so a reversal is remembered for later frames.
      v = BulletVelocity(rb.transform().position().x, v);
      rb.SetVelocity(bl::Vec3(v, 0, 0));
    }
    engine.Frame(kStep);
    ++frame;
  };
  for (int i = 0; i < kWarmupFrames; ++i) runFrame();
  // Both counts are read after the warm-up, so the per-frame counters below cover the timed frames
  // alone.
  const uint64_t stepsBefore = bl::Physics::World().stepCount();
  const long allocationsBefore = bl::test::AllocationCount();
  for (auto _ : state) runFrame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["steps/frame"] = static_cast<double>(bl::Physics::World().stepCount() - stepsBefore) / frames;
  state.counters["allocs/frame"] = static_cast<double>(bl::test::AllocationCount() - allocationsBefore) / frames;
}

void BM_PhysicsFrameOurComponents(benchmark::State& state) { RunOurComponents(state, 0); }
// The iteration count is fixed because the battle changes with the frame number: each repetition
// rebuilds the scene and times the same stretch, frames 100 to 349.
BENCHMARK(BM_PhysicsFrameOurComponents)->Unit(benchmark::kMillisecond)->Iterations(250)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_PhysicsFrameInBuiltLevel(benchmark::State& state) { RunOurComponents(state, 2000); }
BENCHMARK(BM_PhysicsFrameInBuiltLevel)->Unit(benchmark::kMillisecond)->Iterations(250)->Repetitions(15)->ReportAggregatesOnly(true);

#ifdef BL_BENCH_BARE_BULLET

// The same bodies, set up the way a plain Bullet program would: static rigid bodies for the
// ground and boxes, dynamic capsules, bullets as sphere bodies without contact response, trigger
// spheres as static objects without contact response.
void BM_PhysicsFrameBareBullet(benchmark::State& state) {
  const Layout l = MakeLayout();
  // The world keeps pointers to these four helpers, so they are declared before it and destroyed
  // after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  // Bullet boxes take half extents, so this is the same 200 x 1 x 200 ground as in the component
  // half.
  btBoxShape groundShape(btVector3(100, 0.5f, 100));
  btBoxShape boxShape(btVector3(1, 1, 1));
  btSphereShape zoneShape(2.f);
  // Bullet's capsule height leaves out the round ends: 1 + 2 * 0.5 gives the full height of 2.
  btCapsuleShape capsuleShape(0.5f, 1.f);
  btSphereShape bulletShape(0.1f);
  std::vector<std::unique_ptr<btRigidBody>> statics;
  std::vector<std::unique_ptr<btCollisionObject>> zones;
  std::vector<std::unique_ptr<btRigidBody>> capsules, bullets;

  auto addStatic = [&](btCollisionShape& shape, const btVector3& at) {
    // A mass of 0 makes the body static.
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addRigidBody(body.get());
    statics.push_back(std::move(body));
  };
  addStatic(groundShape, btVector3(0, -0.5f, 0));
  for (const bl::Vec3& p : l.boxes) addStatic(boxShape, btVector3(p.x, p.y, p.z));
  for (const bl::Vec3& p : l.spheres) {
    auto zone = std::make_unique<btCollisionObject>();
    zone->setCollisionShape(&zoneShape);
    zone->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    zone->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    // The mask leaves out the static group, so zones form no pairs with the ground or boxes.
    // addRigidBody picks the same filter for static bodies by itself.
    world.addCollisionObject(zone.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    zones.push_back(std::move(zone));
  }
  btVector3 capsuleInertia;
  capsuleShape.calculateLocalInertia(1.f, capsuleInertia);
  for (const bl::Vec3& p : l.capsules) {
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &capsuleShape, capsuleInertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    body->setAngularFactor(btVector3(0, 1, 0));
    // Bullet scales velocity by (1 - damping) to the power of the time step, so this value gives
    // an angular decay of exp(-0.05 * t), about 0.1% per step.
    body->setDamping(0, 1.f - std::exp(-0.05f));
    world.addRigidBody(body.get());
    capsules.push_back(std::move(body));
  }
  btVector3 bulletInertia;
  bulletShape.calculateLocalInertia(1.f, bulletInertia);
  for (const bl::Vec3& p : l.bullets) {
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &bulletShape, bulletInertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(body.get());
    // Has to follow addRigidBody, which gives the body the world's gravity and would overwrite an
    // earlier zero.
    body->setGravity(btVector3(0, 0, 0));
    bullets.push_back(std::move(body));
  }

  std::vector<float> speed = l.bulletSpeed;
  int frame = 0;
  auto runFrame = [&] {
    for (int i = 0; i < kCapsules; ++i) {
      btRigidBody& b = *capsules[static_cast<size_t>(i)];
      const bl::Vec3 v = WalkVelocity(i, frame);
      b.setLinearVelocity(btVector3(v.x, b.getLinearVelocity().y(), v.z));
      // Setting a velocity does not wake a sleeping Bullet body, so each one is woken by hand
      // every frame.
      b.activate(true);
    }
    for (int i = 0; i < kBullets; ++i) {
      btRigidBody& b = *bullets[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      v = BulletVelocity(b.getWorldTransform().getOrigin().x(), v);
      b.setLinearVelocity(btVector3(v, 0, 0));
      b.activate(true);
    }
    // With 0 substeps Bullet takes one step of exactly the time passed, without collecting or
    // interpolating leftover time.
    world.stepSimulation(kStep, 0, kStep);
    ++frame;
  };
  for (int i = 0; i < kWarmupFrames; ++i) runFrame();
  for (auto _ : state) runFrame();

  // The body vectors are declared after the world and so are destroyed before it. Removing the
  // bodies first keeps the world from reaching freed objects in its destructor.
  for (auto& b : bullets) world.removeRigidBody(b.get());
  for (auto& b : capsules) world.removeRigidBody(b.get());
  for (auto& z : zones) world.removeCollisionObject(z.get());
  for (auto& b : statics) world.removeRigidBody(b.get());
}
BENCHMARK(BM_PhysicsFrameBareBullet)->Unit(benchmark::kMillisecond)->Iterations(250)->Repetitions(15)->ReportAggregatesOnly(true);

#endif

}  // namespace
