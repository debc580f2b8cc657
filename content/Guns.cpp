// Gun and bullet templates. A gun is a small model (a barrel of boxes) whose forward axis is the
// barrel, with a muzzle point at its tip carrying the flash; its bullet is a glowing pellet on a
// dynamic body without gravity, a trigger sphere on the bullet layer. Bullets fly at 30 units a
// second: 0.6 per 0.02 s physics step, below the 0.9 width of the smallest monster, so none skips
// one between two steps.
#include <string>

#include "content/Content.h"
#include "content/PhysicsLayers.h"
#include "game/feedback/destroyMe.h"
#include "game/weapons/BulletController.h"
#include "game/weapons/FakeGun.h"
#include "game/weapons/NormalGun.h"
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

struct GunLook {
  bl::Color body;
  float length;  // of the barrel, world units
  float thickness;
};

struct GunStats {
  GunTypes type;
  float fireRateFactor;
  int damageFactor;
  float fireRangeFactor;
  float moveSpeedFactor;
  const char* sound;
};

void BuildImpact(bl::GameObject& root, const bl::Color& color) {
  auto& sparks = root.AddComponent<bl::ParticleEffect>();
  sparks.burst.count = 8;
  sparks.burst.lifetimeMin = 0.1f;
  sparks.burst.lifetimeMax = 0.25f;
  sparks.burst.speedMin = 1;
  sparks.burst.speedMax = 3;
  sparks.burst.sizeStart = 0.16f;
  sparks.burst.colorStart = color;
  sparks.burst.colorEnd = {color.r, color.g * 0.5f, color.b * 0.3f, 0};
  sparks.playOnEnable = true;
  root.AddComponent<destroyMe>().deathtimer = 0.4f;
}

void BuildBullet(bl::Engine& engine, bl::GameObject& root, const bl::Color& color, const std::string& impactName) {
  root.SetLayer(layers::Bullet);
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  auto& sphere = root.AddComponent<bl::SphereCollider>();
  sphere.SetRadius(kBulletRadius);
  sphere.SetTrigger(true);
  bl::GameObject& look = engine.Templates().CreateChild(root, "Tracer");
  look.transform().SetLocalScale({0.12f, 0.12f, 0.45f});
  auto& mesh = look.AddComponent<bl::MeshRenderer>();
  mesh.mesh = bl::PrimitiveMesh::Sphere;
  mesh.castShadows = false;
  auto material = bl::Material::Create(root.name() + " glow", color);
  material->unlit = true;
  mesh.SetMaterial(material);
  auto& bullet = root.AddComponent<BulletController>();
  bullet.speed = kBulletSpeed;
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
  auto& flash = muzzle.AddComponent<bl::ParticleEffect>();
  flash.burst.count = 6;
  flash.burst.lifetimeMin = 0.04f;
  flash.burst.lifetimeMax = 0.09f;
  flash.burst.speedMin = 0.5f;
  flash.burst.speedMax = 2;
  flash.burst.sizeStart = 0.22f;
  flash.burst.colorStart = {1, 0.95f, 0.6f, 1};
  flash.burst.colorEnd = {1, 0.5f, 0.1f, 0};

  auto& gun = root.AddComponent<Kind>();
  gun.type = stats.type;
  gun.fireRateFactor = stats.fireRateFactor;
  gun.damageFactor = stats.damageFactor;
  gun.fireRangeFactor = stats.fireRangeFactor;
  gun.moveSpeedFactor = stats.moveSpeedFactor;
  gun.muzzle = &muzzle;
  gun.muzzleParticleEffect = &flash;
  gun.shootSoundClip = bl::ClipLibrary::Get().Find(stats.sound);
  if (bl::GameObject* b = store.Find(bulletName)) gun.bullet = b->GetComponent<Bullet_Base>();
  bl::CharacterGraphOptions options;
  options.name = root.name();
  gun.animatorController = bl::MakeCharacterGraph(options);
  return gun;
}

void RegisterBullet(bl::Engine& engine, const std::string& name, const bl::Color& color) {
  const std::string impact = name + "_Impact";
  engine.Templates().Register(impact, [color](bl::GameObject& root) { BuildImpact(root, color); });
  engine.Templates().Register(name, [&engine, color, impact](bl::GameObject& root) {
    BuildBullet(engine, root, color, impact);
  });
}

}  // namespace

// Also built into the allies' templates, which carry their gun in their own hierarchy.
Guns_Base& BuildDummyRifle(bl::Engine& engine, bl::GameObject& root) {
  return BuildGun<FakeGun>(engine, root, {GunTypes::NormalDummyRifle, 0.9f, 15, 11, 1, "allyshot"},
                           {{0.3f, 0.26f, 0.2f, 1}, 0.5f, 0.06f}, "Bullet_Dummy");
}

void RegisterGunTemplates(bl::Engine& engine) {
  RegisterBullet(engine, "Bullet_Rifle", {1, 0.85f, 0.3f, 1});
  RegisterBullet(engine, "Bullet_MiniGun", {1, 0.55f, 0.2f, 1});
  RegisterBullet(engine, "Bullet_Pellet", {1, 0.95f, 0.7f, 1});
  RegisterBullet(engine, "Bullet_Dummy", {0.45f, 0.8f, 1, 1});

  bl::TemplateStore& store = engine.Templates();
  store.Register("NormalCharacterRifle", [&engine](bl::GameObject& root) {
    BuildGun<NormalGun>(engine, root, {GunTypes::NormalCharacterRifle, 0.25f, 25, 9, 4, "shot"},
                        {{0.2f, 0.22f, 0.25f, 1}, 0.55f, 0.07f}, "Bullet_Rifle");
  });
  store.Register("NormalDummyRifle", [&engine](bl::GameObject& root) { BuildDummyRifle(engine, root); });
  store.Register("NormalCharacterMiniGun", [&engine](bl::GameObject& root) {
    BuildGun<SpecialGun_1>(engine, root, {GunTypes::NormalCharacterMiniGun, 0.08f, 12, 8, 3.5f, "minigun"},
                           {{0.35f, 0.35f, 0.4f, 1}, 0.65f, 0.12f}, "Bullet_MiniGun");
  });
  store.Register("NormalCharacterShotgun", [&engine](bl::GameObject& root) {
    // A tight cone: pellets scatter up to 1.5 units at the target, so most of a close volley lands.
    BuildGun<ShotGun>(engine, root, {GunTypes::NormalCharacterShotgun, 0.7f, 20, 6, 4.5f, "shotgun"},
                      {{0.4f, 0.25f, 0.15f, 1}, 0.5f, 0.09f}, "Bullet_Pellet")
        .spread = 1.5f;
  });
}

}  // namespace content
