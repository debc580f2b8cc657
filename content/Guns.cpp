// Gun and bullet templates. A gun is a small model (a barrel of boxes) whose forward axis is the
// barrel, with a muzzle point at its tip carrying the flash and the smoke; its bullet is a glowing
// tracer on a dynamic body without gravity, a trigger sphere on the bullet layer. Bullets fly at
// 30 units a second: 0.6 per 0.02 s physics step, below the 0.9 width of the smallest monster, so
// none skips one between two steps. They live 3 seconds (90 units, past the far corner of a
// 60 x 60 field): a miss flying on for longer only fills the bullet pool.
//
// Each kind reads apart: the rifle a steady gold streak, the minigun a stream of thin orange
// needles with a small flash and a haze of smoke, the shotgun a big flash, a thick puff and a
// spray of round pellets, the allies' rifle a soft blue bolt and a quieter shot. Their numbers
// (cadence, damage, range, pellets, bullet speed) are in data/guns.json.
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ParticlePresets.h"
#include "content/PhysicsLayers.h"
#include "content/Tuning.h"
#include "game/weapons/BulletController.h"
#include "game/weapons/FakeGun.h"
#include "game/weapons/NormalGun.h"
#include "game/weapons/PooledEffect.h"
#include "game/weapons/ShotGun.h"
#include "game/weapons/SpecialGun_1.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace content {

namespace {

constexpr float kBulletRadius = 0.12f;
constexpr float kBulletSeconds = 3;

struct GunLook {
  bl::Color body;
  float length;  // of the barrel, world units
  float thickness;
  int flashCount;
  float flashSize;
  bl::Color flash;
  int smokeCount;
  float smokeSize;
};

struct TracerLook {
  bl::Color color;
  float width;   // world units
  float length;  // along the flight
};

// What a gun is, apart from its numbers (data/guns.json, GunTuning).
struct GunKind {
  const char* name;
  GunTypes type;
  const char* sound;
  const char* bullet;
  GunLook look;
};

bl::Color Whiter(const bl::Color& c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Sparks in the tracer's colour; back to the bullet pool once they have died out.
void BuildImpact(bl::GameObject& root, const bl::Color& color, int count) {
  auto& sparks = root.AddComponent<bl::ParticleEffect>();
  sparks.burst = particles::Impact(color, count);
  sparks.playOnEnable = true;
  root.AddComponent<PooledEffect>().lifeTime = 0.4f;
}

void BuildBullet(bl::Engine& engine, bl::GameObject& root, const TracerLook& tracer, const std::string& impactName,
                 float speed) {
  root.SetLayer(layers::Bullet);
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  auto& sphere = root.AddComponent<bl::SphereCollider>();
  sphere.SetRadius(kBulletRadius);
  sphere.SetTrigger(true);
  // A bright core inside a fainter glow, both stretched along the flight; the core sits at the
  // front so the streak trails behind the bullet.
  bl::GameObject& look = engine.Templates().CreateChild(root, "Tracer");
  look.transform().SetLocalScale({tracer.width, tracer.width, tracer.length});
  auto& mesh = look.AddComponent<bl::MeshRenderer>();
  mesh.mesh = bl::PrimitiveMesh::Sphere;
  mesh.castShadows = false;
  auto material = bl::Material::Create(root.name() + " core", Whiter(tracer.color, 0.3f));
  material->unlit = true;
  mesh.SetMaterial(material);
  bl::GameObject& glow = engine.Templates().CreateChild(root, "Glow");
  glow.transform().SetLocalPosition({0, 0, -tracer.length * 0.3f});
  glow.transform().SetLocalScale({tracer.width * 2.2f, tracer.width * 2.2f, tracer.length * 1.6f});
  auto& glowMesh = glow.AddComponent<bl::MeshRenderer>();
  glowMesh.mesh = bl::PrimitiveMesh::Sphere;
  glowMesh.castShadows = false;
  auto glowMaterial = bl::Material::Create(root.name() + " glow", {tracer.color.r, tracer.color.g, tracer.color.b, 0.5f});
  glowMaterial->unlit = true;
  glowMesh.SetMaterial(glowMaterial);
  auto& bullet = root.AddComponent<BulletController>();
  bullet.speed = speed;
  bullet.lifeTime = kBulletSeconds;
  if (bl::GameObject* impact = engine.Templates().Find(impactName)) bullet.enemyShotImpact = impact;
}

template <class Kind>
Kind& BuildGun(bl::Engine& engine, bl::GameObject& root, const GunKind& kind, const GunTuning& numbers) {
  const GunLook& look = kind.look;
  bl::TemplateStore& store = engine.Templates();
  auto material = bl::Material::CreateRim(root.name() + " metal", look.body, bl::Colors::Clear);
  bl::GameObject& barrel = store.CreateChild(root, "Barrel");
  barrel.transform().SetLocalPosition({0, 0, look.length / 2});
  barrel.transform().SetLocalScale({look.thickness, look.thickness * 1.2f, look.length});
  auto& barrelMesh = barrel.AddComponent<bl::MeshRenderer>();
  barrelMesh.SetMaterial(material);
  bl::GameObject& grip = store.CreateChild(root, "Grip");
  grip.transform().SetLocalPosition({0, -look.thickness, look.length * 0.15f});
  grip.transform().SetLocalScale({look.thickness * 0.8f, look.thickness * 1.6f, look.thickness});
  grip.AddComponent<bl::MeshRenderer>().SetMaterial(material);

  bl::GameObject& muzzle = store.CreateChild(root, "Muzzle");
  muzzle.transform().SetLocalPosition({0, 0, look.length + 0.05f});
  // The effects spray along the barrel: their up axis turned onto the gun's forward one.
  bl::GameObject& flashObject = store.CreateChild(muzzle, "Flash");
  flashObject.transform().SetLocalEulerAngles({90, 0, 0});
  auto& flash = flashObject.AddComponent<bl::ParticleEffect>();
  flash.burst = particles::MuzzleFlash(look.flash, look.flashCount, look.flashSize);
  bl::GameObject& smokeObject = store.CreateChild(muzzle, "Smoke");
  smokeObject.transform().SetLocalEulerAngles({90, 0, 0});
  auto& smoke = smokeObject.AddComponent<bl::ParticleEffect>();
  smoke.burst = particles::MuzzleSmoke(look.smokeCount, look.smokeSize);

  auto& gun = root.AddComponent<Kind>();
  gun.type = kind.type;
  gun.fireRateFactor = numbers.fireRateFactor;
  gun.damageFactor = numbers.damageFactor;
  gun.fireRangeFactor = numbers.fireRangeFactor;
  gun.moveSpeedFactor = numbers.moveSpeedFactor;
  gun.muzzle = &muzzle;
  gun.muzzleParticleEffect = &flash;
  gun.muzzleSmokeEffect = &smoke;
  gun.shootSoundClip = bl::ClipLibrary::Get().Find(kind.sound);
  if (bl::GameObject* b = store.Find(kind.bullet)) gun.bullet = b->GetComponent<Bullet_Base>();
  bl::CharacterGraphOptions options;
  options.name = root.name();
  gun.animatorController = bl::MakeCharacterGraph(options);
  return gun;
}

// A piece of a gun's model beyond the barrel and grip, so the kinds read apart in the hand.
void Piece(bl::TemplateStore& store, bl::GameObject& root, const char* name, bl::PrimitiveMesh mesh, const bl::Vec3& at,
           const bl::Vec3& size, const bl::Color& color, const bl::Vec3& euler = bl::Vec3(0)) {
  bl::GameObject& o = store.CreateChild(root, name);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles(euler);
  o.transform().SetLocalScale(size);
  auto& mesh_ = o.AddComponent<bl::MeshRenderer>();
  mesh_.mesh = mesh;
  mesh_.SetMaterial(bl::Material::CreateRim(root.name() + " " + name, color, bl::Colors::Clear));
}

void RegisterBullet(bl::Engine& engine, const std::string& name, const TracerLook& tracer, int sparks, float speed) {
  const std::string impact = name + "_Impact";
  engine.Templates().Register(impact, [tracer, sparks](bl::GameObject& root) { BuildImpact(root, tracer.color, sparks); });
  engine.Templates().Register(name, [&engine, tracer, impact, speed](bl::GameObject& root) {
    BuildBullet(engine, root, tracer, impact, speed);
  });
}

// Each kind reads apart (see the top of the file). Damage per second at the target, as shipped:
// rifle 100, minigun 150, a full shotgun volley 150; the rifle reaches furthest, the shotgun least.
const GunKind kRifle{.name = "NormalCharacterRifle", .type = GunTypes::NormalCharacterRifle, .sound = "shot",
                     .bullet = "Bullet_Rifle",
                     .look = {.body = {0.2f, 0.22f, 0.25f, 1}, .length = 0.55f, .thickness = 0.07f, .flashCount = 7,
                              .flashSize = 0.24f, .flash = {1, 0.92f, 0.55f, 1}, .smokeCount = 2, .smokeSize = 0.14f}};
const GunKind kMiniGun{.name = "NormalCharacterMiniGun", .type = GunTypes::NormalCharacterMiniGun, .sound = "minigun",
                       .bullet = "Bullet_MiniGun",
                       .look = {.body = {0.35f, 0.35f, 0.4f, 1}, .length = 0.65f, .thickness = 0.12f, .flashCount = 4,
                                .flashSize = 0.18f, .flash = {1, 0.7f, 0.3f, 1}, .smokeCount = 1, .smokeSize = 0.12f}};
const GunKind kShotgun{.name = kShotgunName, .type = GunTypes::NormalCharacterShotgun, .sound = "shotgun",
                       .bullet = "Bullet_Pellet",
                       .look = {.body = {0.4f, 0.25f, 0.15f, 1}, .length = 0.5f, .thickness = 0.09f, .flashCount = 14,
                                .flashSize = 0.38f, .flash = {1, 0.85f, 0.45f, 1}, .smokeCount = 6, .smokeSize = 0.24f}};
const GunKind kDummyRifle{.name = "NormalDummyRifle", .type = GunTypes::NormalDummyRifle, .sound = "allyshot",
                          .bullet = "Bullet_Dummy",
                          .look = {.body = {0.3f, 0.26f, 0.2f, 1}, .length = 0.5f, .thickness = 0.06f, .flashCount = 4,
                                   .flashSize = 0.16f, .flash = {0.8f, 0.92f, 1, 1}, .smokeCount = 1, .smokeSize = 0.12f}};

struct BulletKind {
  const char* name;
  const GunKind* gun;  // whose bulletSpeed it flies at
  TracerLook tracer;
  int sparks;
};
const BulletKind kBullets[] = {
    // Sized to read on a phone from the battle camera (about 30 px per metre at the walls): the
    // gunner's bold, the allies' a size down.
    {.name = "Bullet_Rifle", .gun = &kRifle, .tracer = {.color = {1, 0.75f, 0.15f, 1}, .width = 0.2f, .length = 0.75f}, .sparks = 8},
    {.name = "Bullet_MiniGun", .gun = &kMiniGun, .tracer = {.color = {1, 0.45f, 0.1f, 1}, .width = 0.16f, .length = 0.85f}, .sparks = 5},
    {.name = "Bullet_Pellet", .gun = &kShotgun, .tracer = {.color = {1, 0.9f, 0.45f, 1}, .width = 0.2f, .length = 0.24f}, .sparks = 4},
    {.name = "Bullet_Dummy", .gun = &kDummyRifle, .tracer = {.color = {0.35f, 0.7f, 1, 1}, .width = 0.15f, .length = 0.55f}, .sparks = 6},
};

// The tuning of `kind`; a gun whose entry was refused keeps the defaults (the game does not start then).
GunTuning NumbersOf(const Tuning& tuning, const GunKind& kind) {
  const GunTuning* numbers = tuning.Gun(kind.name);
  return numbers ? *numbers : GunTuning{};
}

}  // namespace

const std::vector<std::string>& GunNames() {
  static const std::vector<std::string> names{kRifle.name, kMiniGun.name, kShotgun.name, kDummyRifle.name};
  return names;
}

// Also built into the allies' templates, which carry their gun in their own hierarchy.
Guns_Base& BuildDummyRifle(bl::Engine& engine, bl::GameObject& root, const GunTuning& numbers) {
  return BuildGun<FakeGun>(engine, root, kDummyRifle, numbers);
}

void RegisterGunTemplates(bl::Engine& engine, const Tuning& tuning) {
  for (const BulletKind& b : kBullets)
    RegisterBullet(engine, b.name, b.tracer, b.sparks, NumbersOf(tuning, *b.gun).bulletSpeed);

  bl::TemplateStore& store = engine.Templates();
  store.Register(kRifle.name, [&engine, numbers = NumbersOf(tuning, kRifle)](bl::GameObject& root) {
    BuildGun<NormalGun>(engine, root, kRifle, numbers);
    // A scope on top and a stock behind.
    Piece(engine.Templates(), root, "Scope", bl::PrimitiveMesh::Cylinder, {0, 0.075f, 0.24f}, {0.05f, 0.09f, 0.05f},
          {0.1f, 0.1f, 0.12f, 1}, {90, 0, 0});
    Piece(engine.Templates(), root, "Stock", bl::PrimitiveMesh::Box, {0, -0.02f, -0.1f}, {0.06f, 0.1f, 0.2f}, {0.45f, 0.3f, 0.18f, 1});
  });
  store.Register(kDummyRifle.name, [&engine, numbers = NumbersOf(tuning, kDummyRifle)](bl::GameObject& root) {
    BuildDummyRifle(engine, root, numbers);
  });
  store.Register(kMiniGun.name, [&engine, numbers = NumbersOf(tuning, kMiniGun)](bl::GameObject& root) {
    BuildGun<SpecialGun_1>(engine, root, kMiniGun, numbers);
    // A ring of barrels ahead of a drum of rounds.
    for (int i = 0; i < 3; ++i) {
      const float a = 2.0944f * static_cast<float>(i);
      Piece(engine.Templates(), root, "Spin Barrel", bl::PrimitiveMesh::Cylinder, {0.055f * std::cos(a), 0.055f * std::sin(a), 0.5f},
            {0.04f, 0.2f, 0.04f}, {0.25f, 0.25f, 0.28f, 1}, {90, 0, 0});
    }
    Piece(engine.Templates(), root, "Drum", bl::PrimitiveMesh::Cylinder, {-0.12f, -0.02f, 0.12f}, {0.16f, 0.05f, 0.16f},
          {0.75f, 0.6f, 0.2f, 1}, {0, 0, 90});
  });
  store.Register(kShotgun.name, [&engine, numbers = NumbersOf(tuning, kShotgun)](bl::GameObject& root) {
    auto& gun = BuildGun<ShotGun>(engine, root, kShotgun, numbers);
    gun.spread = numbers.spread;
    gun.countOfBullets = numbers.countOfBullets;
    // A wooden pump under the barrel and a wooden stock.
    Piece(engine.Templates(), root, "Pump", bl::PrimitiveMesh::Box, {0, -0.075f, 0.32f}, {0.09f, 0.06f, 0.16f}, {0.55f, 0.35f, 0.18f, 1});
    Piece(engine.Templates(), root, "Stock", bl::PrimitiveMesh::Box, {0, -0.03f, -0.12f}, {0.08f, 0.12f, 0.24f}, {0.55f, 0.35f, 0.18f, 1});
  });
}

}  // namespace content
