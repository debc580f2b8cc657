// Power-up templates, one of every kind: four statistic items, two gun items and a bundle of a
// damage and a fire-rate entry (children of the bundle, so every copy carries its own). An item
// lies on the ground as a small coloured token inside a trigger sphere on the default layer (the
// gunner meets it, the monsters skip it). Its animator bobs the token while it lies; "Destroy"
// bursts a few sparks and holds the token sunk and shrunk under the ground (the entrance pose at
// its first instant), since a picked-up item stays in the scene until its effect ends.
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "game/enemies/Enemy_Base.h"
#include "game/feedback/AnimationAgent.h"
#include "game/weapons/Item_AttackRange.h"
#include "game/weapons/Item_Damage.h"
#include "game/weapons/Item_FireRate.h"
#include "game/weapons/Item_Gun.h"
#include "game/weapons/Item_MoveSpeed.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/CharacterRig.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace content {

namespace {

using Type = Item_Base::ItemTypes;

constexpr float kLyingSeconds = 10;
constexpr float kDropChance = 0.4f;
// Far beyond any effect: the "Destroy" state stays at its first instant.
constexpr float kHeldPoseSeconds = 1e6f;

struct ItemLook {
  const char* name;
  Type type;
  const char* itemName;
  float usageTime;
  float value;
  bl::PrimitiveMesh mesh;
  bl::Color color;
  const char* gun;  // a gun template, for gun items
};

const ItemLook kItems[] = {
    {"Item_Damage", Type::AttackDamage, "DAMAGE", 8, 2, bl::PrimitiveMesh::Cone, {0.95f, 0.25f, 0.2f, 1}, nullptr},
    {"Item_FireRate", Type::FireRate, "FIRE RATE", 8, 0.5f, bl::PrimitiveMesh::Cylinder, {1, 0.8f, 0.2f, 1}, nullptr},
    {"Item_MoveSpeed", Type::MovementSpeed, "SPEED", 8, 1.5f, bl::PrimitiveMesh::Capsule, {0.3f, 0.85f, 1, 1}, nullptr},
    {"Item_AttackRange", Type::AttackRange, "RANGE", 8, 1.5f, bl::PrimitiveMesh::Sphere, {0.7f, 0.4f, 1, 1}, nullptr},
    {"Item_Gun_MiniGun", Type::Gun, "MINIGUN", 10, 1, bl::PrimitiveMesh::Box, {0.35f, 0.35f, 0.4f, 1},
     "NormalCharacterMiniGun"},
    {"Item_Gun_Shotgun", Type::Gun, "SHOTGUN", 10, 1, bl::PrimitiveMesh::Box, {0.45f, 0.3f, 0.2f, 1},
     "NormalCharacterShotgun"},
};

struct BundleLook {
  const char* name;
  const char* itemName;
  float usageTime;  // at least its entries': its end removes them with it
  std::vector<ItemLook> entries;
};

const BundleLook kBundle = {"Item_MultiEffect",
                            "POWER PACK",
                            10,
                            {{"Damage Part", Type::AttackDamage, "DAMAGE", 10, 1.5f, {}, {}, nullptr},
                             {"Fire Rate Part", Type::FireRate, "FIRE RATE", 10, 0.7f, {}, {}, nullptr}}};

bl::AnimatorControllerPtr ItemGraph() {
  static const bl::AnimatorControllerPtr graph = [] {
    auto g = std::make_shared<bl::AnimatorController>("Item");
    g->AddState("Idle", "Idle", 1.2f, true);
    bl::AnimatorState& taken = g->AddState("Destroy", "Spawn", kHeldPoseSeconds, false);
    taken.ignoresAnyState = true;
    g->AddAnyStateTransition("Destroy", "Destroy", 0.15f);
    bl::AnimationEvent sparks;
    sparks.function = "PlayParticleSystem";
    sparks.intParameter = 0;
    g->AddEvent("Destroy", sparks);
    return g;
  }();
  return graph;
}

template <class Kind>
Kind& Fill(Kind& item, const ItemLook& look) {
  item.type = look.type;
  item.itemName = look.itemName;
  item.usageTime = look.usageTime;
  item.value = look.value;
  item.destroyEstimatedTime = kLyingSeconds;
  item.showInHUD = true;
  return item;
}

// The trigger, the token on a small rig under an animator, and the pick-up sparks.
void BuildLying(bl::TemplateStore& store, Item_Base& item, bl::PrimitiveMesh mesh, const bl::Color& color,
                float size) {
  bl::GameObject& root = item.gameObject();
  auto& trigger = root.AddComponent<bl::SphereCollider>();
  trigger.SetTrigger(true);
  trigger.SetRadius(0.9f);
  trigger.SetCenter({0, 0.6f, 0});

  bl::GameObject& model = store.CreateChild(root, "Model");
  auto& animator = model.AddComponent<bl::Animator>();
  animator.SetController(ItemGraph());
  item.animator = &animator;
  bl::GameObject& rigRoot = store.CreateChild(model, std::string(bl::CharacterRig::BoneName(bl::RigBone::Root)));
  bl::GameObject& token = store.CreateChild(rigRoot, std::string(bl::CharacterRig::BoneName(bl::RigBone::Body)));
  token.transform().SetLocalPosition({0, 0.6f, 0});
  token.transform().SetLocalScale(bl::Vec3(size));
  auto& tokenMesh = token.AddComponent<bl::MeshRenderer>();
  tokenMesh.mesh = mesh;
  tokenMesh.SetMaterial(bl::Material::CreateRim(root.name() + " token", color, {1, 1, 1, 1}));
  bl::GameObject& base = store.CreateChild(rigRoot, "Base");
  base.transform().SetLocalPosition({0, 0.03f, 0});
  base.transform().SetLocalScale({1.1f, 0.02f, 1.1f});
  auto& baseMesh = base.AddComponent<bl::MeshRenderer>();
  baseMesh.mesh = bl::PrimitiveMesh::Cylinder;
  baseMesh.castShadows = false;
  auto glow = bl::Material::Create(root.name() + " glow", {color.r, color.g, color.b, 0.45f});
  glow->unlit = true;
  baseMesh.SetMaterial(glow);
  // Strong enough that the sunk pose lies below the ground: 1.9 units down, 4 % of the size.
  model.AddComponent<bl::CharacterRig>().amplitude = 1.6f;

  bl::GameObject& burstObject = store.CreateChild(model, "Pick Up Sparks");
  burstObject.transform().SetLocalPosition({0, 0.6f, 0});
  auto& sparks = burstObject.AddComponent<bl::ParticleEffect>();
  sparks.burst.count = 16;
  sparks.burst.lifetimeMin = 0.2f;
  sparks.burst.lifetimeMax = 0.45f;
  sparks.burst.speedMin = 2;
  sparks.burst.speedMax = 4;
  sparks.burst.sizeStart = 0.18f;
  sparks.burst.colorStart = color;
  sparks.burst.colorEnd = {1, 1, 1, 0};
  model.AddComponent<AnimationAgent>().particles.emplace_back(&sparks);
}

void BuildItem(bl::TemplateStore& store, bl::GameObject& root, const ItemLook& look) {
  Item_Base* item = nullptr;
  float size = 0.55f;
  switch (look.type) {
    case Type::AttackDamage: item = &Fill(root.AddComponent<Item_Damage>(), look); break;
    case Type::FireRate: item = &Fill(root.AddComponent<Item_FireRate>(), look); break;
    case Type::MovementSpeed: item = &Fill(root.AddComponent<Item_MoveSpeed>(), look); break;
    case Type::AttackRange: item = &Fill(root.AddComponent<Item_AttackRange>(), look); break;
    case Type::Gun: {
      auto& gunItem = Fill(root.AddComponent<Item_Gun>(), look);
      if (bl::GameObject* gun = store.Find(look.gun)) gunItem.gun = gun->GetComponent<Guns_Base>();
      item = &gunItem;
      size = 0.45f;
      break;
    }
    case Type::MultiEffect: return;  // bundles are built below
  }
  BuildLying(store, *item, look.mesh, look.color, size);
}

void BuildBundle(bl::TemplateStore& store, bl::GameObject& root, const BundleLook& look) {
  auto& bundle = root.AddComponent<Item_MultiEffect>();
  Fill(bundle, {look.name, Type::MultiEffect, look.itemName, look.usageTime, 1, {}, {}, nullptr});
  for (const ItemLook& entryLook : look.entries) {
    bl::GameObject& o = store.CreateChild(root, entryLook.name);
    Item_Base* entry = nullptr;
    if (entryLook.type == Type::AttackDamage) entry = &Fill(o.AddComponent<Item_Damage>(), entryLook);
    if (entryLook.type == Type::FireRate) entry = &Fill(o.AddComponent<Item_FireRate>(), entryLook);
    if (entry) bundle.items.emplace_back(entry);
  }
  BuildLying(store, bundle, bl::PrimitiveMesh::Sphere, {1, 0.85f, 0.3f, 1}, 0.7f);
}

}  // namespace

void RegisterItemTemplates(bl::Engine& engine) {
  bl::TemplateStore& store = engine.Templates();
  for (const ItemLook& look : kItems)
    store.Register(look.name, [&store, &look](bl::GameObject& root) { BuildItem(store, root, look); });
  store.Register(kBundle.name, [&store](bl::GameObject& root) { BuildBundle(store, root, kBundle); });
}

void AddItemDrops(bl::TemplateStore& store, Enemy_Base& enemy) {
  for (const ItemLook& look : kItems)
    if (bl::GameObject* t = store.Find(look.name)) enemy.dropItemsPrefs.emplace_back(t->GetComponent<Item_Base>());
  if (bl::GameObject* t = store.Find(kBundle.name)) enemy.dropItemsPrefs.emplace_back(t->GetComponent<Item_Base>());
  enemy.dropItemChance = kDropChance;
}

}  // namespace content
