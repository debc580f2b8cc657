// Gun and bullet templates. A gun is a small model (a barrel of boxes) whose forward axis is the
// barrel, with a muzzle point at its tip carrying the flash and the smoke; its bullet is a glowing
// tracer on a dynamic body without gravity, a trigger sphere on the bullet layer. Bullets fly at
// 30 units a second: 0.6 per 0.02 s physics step, below the 0.9 width of the smallest monster, so
// none skips one between two steps. They live 3 seconds (90 units, past the far corner of a
// 60 x 60 field): a miss flying on for longer only fills the bullet pool.
//
// Each kind reads apart: the rifle a steady gold streak, the minigun a stream of thin orange
// needles with a small flash and a haze of smoke, the shotgun a big flash, a thick puff and a
// spray of round pellets, the allies' rifle a soft blue bolt and a quieter shot.
#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/PhysicsLayers.h"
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

constexpr float kBulletSpeed = 30;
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

struct GunStats {
  GunTypes type;
  float fireRateFactor;
  int damageFactor;
  float fireRangeFactor;
  float moveSpeedFactor;
  const char* sound;
};

bl::Color Whiter(const bl::Color& c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Sparks in the tracer's colour; back to the bullet pool once they have died out.
void BuildImpact(bl::GameObject& root, const bl::Color& color, int count) {
  auto& sparks = root.AddComponent<bl::ParticleEffect>();
  sparks.burst.count = count;
  sparks.burst.lifetimeMin = 0.1f;
  sparks.burst.lifetimeMax = 0.25f;
  sparks.burst.speedMin = 1;
  sparks.burst.speedMax = 3;
  sparks.burst.sizeStart = 0.16f;
  sparks.burst.colorStart = color;
  sparks.burst.colorEnd = {color.r, color.g * 0.5f, color.b * 0.3f, 0};
  sparks.burst.maxParticles = count;
  sparks.playOnEnable = true;
  root.AddComponent<PooledEffect>().lifeTime = 0.4f;
}

void BuildBullet(bl::Engine& engine, bl::GameObject& root, const TracerLook& tracer, const std::string& impactName) {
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
  auto material = bl::Material::Create(root.name() + " core", Whiter(tracer.color, 0.55f));
  material->unlit = true;
  mesh.SetMaterial(material);
  bl::GameObject& glow = engine.Templates().CreateChild(root, "Glow");
  glow.transform().SetLocalPosition({0, 0, -tracer.length * 0.3f});
  glow.transform().SetLocalScale({tracer.width * 2.2f, tracer.width * 2.2f, tracer.length * 1.6f});
  auto& glowMesh = glow.AddComponent<bl::MeshRenderer>();
  glowMesh.mesh = bl::PrimitiveMesh::Sphere;
  glowMesh.castShadows = false;
  auto glowMaterial = bl::Material::Create(root.name() + " glow", {tracer.color.r, tracer.color.g, tracer.color.b, 0.4f});
  glowMaterial->unlit = true;
  glowMesh.SetMaterial(glowMaterial);
  auto& bullet = root.AddComponent<BulletController>();
  bullet.speed = kBulletSpeed;
  bullet.lifeTime = kBulletSeconds;
  if (bl::GameObject* impact = engine.Templates().Find(impactName)) bullet.enemyShotImpact = impact;
}

template <class Kind>
Kind& BuildGun(bl::Engine& engine, bl::GameObject& root, const GunStats& stats, const GunLook& look,
               const std::string& bulletName) {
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
  flash.burst.count = look.flashCount;
  flash.burst.lifetimeMin = 0.04f;
  flash.burst.lifetimeMax = 0.09f;
  flash.burst.speedMin = 0.5f;
  flash.burst.speedMax = 2.5f;
  flash.burst.sizeStart = look.flashSize;
  flash.burst.spreadAngle = 35;
  flash.burst.colorStart = look.flash;
  flash.burst.colorEnd = {look.flash.r, look.flash.g * 0.5f, 0.1f, 0};
  flash.burst.maxParticles = look.flashCount;
  bl::GameObject& smokeObject = store.CreateChild(muzzle, "Smoke");
  smokeObject.transform().SetLocalEulerAngles({90, 0, 0});
  auto& smoke = smokeObject.AddComponent<bl::ParticleEffect>();
  smoke.burst.count = look.smokeCount;
  smoke.burst.lifetimeMin = 0.35f;
  smoke.burst.lifetimeMax = 0.7f;
  smoke.burst.speedMin = 0.3f;
  smoke.burst.speedMax = 0.9f;
  smoke.burst.sizeStart = look.smokeSize;
  smoke.burst.sizeEnd = look.smokeSize * 2.2f;
  smoke.burst.spreadAngle = 50;
  smoke.burst.gravity = -1.2f;  // rises
  smoke.burst.colorStart = {0.78f, 0.78f, 0.76f, 0.55f};
  smoke.burst.colorEnd = {0.9f, 0.9f, 0.9f, 0};
  smoke.burst.maxParticles = look.smokeCount * 12;

  auto& gun = root.AddComponent<Kind>();
  gun.type = stats.type;
  gun.fireRateFactor = stats.fireRateFactor;
  gun.damageFactor = stats.damageFactor;
  gun.fireRangeFactor = stats.fireRangeFactor;
  gun.moveSpeedFactor = stats.moveSpeedFactor;
  gun.muzzle = &muzzle;
  gun.muzzleParticleEffect = &flash;
  gun.muzzleSmokeEffect = &smoke;
  gun.shootSoundClip = bl::ClipLibrary::Get().Find(stats.sound);
  if (bl::GameObject* b = store.Find(bulletName)) gun.bullet = b->GetComponent<Bullet_Base>();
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

void RegisterBullet(bl::Engine& engine, const std::string& name, const TracerLook& tracer, int sparks) {
  const std::string impact = name + "_Impact";
  engine.Templates().Register(impact, [tracer, sparks](bl::GameObject& root) { BuildImpact(root, tracer.color, sparks); });
  engine.Templates().Register(name, [&engine, tracer, impact](bl::GameObject& root) {
    BuildBullet(engine, root, tracer, impact);
  });
}

}  // namespace

// Also built into the allies' templates, which carry their gun in their own hierarchy.
Guns_Base& BuildDummyRifle(bl::Engine& engine, bl::GameObject& root) {
  return BuildGun<FakeGun>(engine, root, {GunTypes::NormalDummyRifle, 0.9f, 15, 11, 1, "allyshot"},
                           {{0.3f, 0.26f, 0.2f, 1}, 0.5f, 0.06f, 4, 0.16f, {0.8f, 0.92f, 1, 1}, 1, 0.12f},
                           "Bullet_Dummy");
}

void RegisterGunTemplates(bl::Engine& engine) {
  RegisterBullet(engine, "Bullet_Rifle", {{1, 0.8f, 0.25f, 1}, 0.11f, 0.55f}, 8);
  RegisterBullet(engine, "Bullet_MiniGun", {{1, 0.5f, 0.15f, 1}, 0.07f, 0.75f}, 5);
  RegisterBullet(engine, "Bullet_Pellet", {{1, 0.95f, 0.7f, 1}, 0.13f, 0.16f}, 4);
  RegisterBullet(engine, "Bullet_Dummy", {{0.45f, 0.75f, 1, 1}, 0.1f, 0.4f}, 6);

  bl::TemplateStore& store = engine.Templates();
  // Damage per second at the target: rifle 100, minigun 150, a full shotgun volley 150; the
  // rifle reaches furthest, the shotgun least.
  store.Register("NormalCharacterRifle", [&engine](bl::GameObject& root) {
    BuildGun<NormalGun>(engine, root, {GunTypes::NormalCharacterRifle, 0.25f, 25, 9, 4, "shot"},
                        {{0.2f, 0.22f, 0.25f, 1}, 0.55f, 0.07f, 7, 0.24f, {1, 0.92f, 0.55f, 1}, 2, 0.14f},
                        "Bullet_Rifle");
    // A scope on top and a stock behind.
    Piece(engine.Templates(), root, "Scope", bl::PrimitiveMesh::Cylinder, {0, 0.075f, 0.24f}, {0.05f, 0.09f, 0.05f},
          {0.1f, 0.1f, 0.12f, 1}, {90, 0, 0});
    Piece(engine.Templates(), root, "Stock", bl::PrimitiveMesh::Box, {0, -0.02f, -0.1f}, {0.06f, 0.1f, 0.2f}, {0.45f, 0.3f, 0.18f, 1});
  });
  store.Register("NormalDummyRifle", [&engine](bl::GameObject& root) { BuildDummyRifle(engine, root); });
  store.Register("NormalCharacterMiniGun", [&engine](bl::GameObject& root) {
    BuildGun<SpecialGun_1>(engine, root, {GunTypes::NormalCharacterMiniGun, 0.08f, 12, 8, 3.5f, "minigun"},
                           {{0.35f, 0.35f, 0.4f, 1}, 0.65f, 0.12f, 4, 0.18f, {1, 0.7f, 0.3f, 1}, 1, 0.12f},
                           "Bullet_MiniGun");
    // A ring of barrels ahead of a drum of rounds.
    for (int i = 0; i < 3; ++i) {
      const float a = 2.0944f * static_cast<float>(i);
      Piece(engine.Templates(), root, "Spin Barrel", bl::PrimitiveMesh::Cylinder, {0.055f * std::cos(a), 0.055f * std::sin(a), 0.5f},
            {0.04f, 0.2f, 0.04f}, {0.25f, 0.25f, 0.28f, 1}, {90, 0, 0});
    }
    Piece(engine.Templates(), root, "Drum", bl::PrimitiveMesh::Cylinder, {-0.12f, -0.02f, 0.12f}, {0.16f, 0.05f, 0.16f},
          {0.75f, 0.6f, 0.2f, 1}, {0, 0, 90});
  });
  store.Register("NormalCharacterShotgun", [&engine](bl::GameObject& root) {
    // A tight cone: pellets scatter up to 1.5 units at the target, so most of a close volley lands.
    auto& gun = BuildGun<ShotGun>(engine, root, {GunTypes::NormalCharacterShotgun, 0.8f, 20, 6, 4.5f, "shotgun"},
                                  {{0.4f, 0.25f, 0.15f, 1}, 0.5f, 0.09f, 14, 0.38f, {1, 0.85f, 0.45f, 1}, 6, 0.24f},
                                  "Bullet_Pellet");
    gun.spread = 1.5f;
    gun.countOfBullets = 6;
    // A wooden pump under the barrel and a wooden stock.
    Piece(engine.Templates(), root, "Pump", bl::PrimitiveMesh::Box, {0, -0.075f, 0.32f}, {0.09f, 0.06f, 0.16f}, {0.55f, 0.35f, 0.18f, 1});
    Piece(engine.Templates(), root, "Stock", bl::PrimitiveMesh::Box, {0, -0.03f, -0.12f}, {0.08f, 0.12f, 0.24f}, {0.55f, 0.35f, 0.18f, 1});
  });
}

}  // namespace content
