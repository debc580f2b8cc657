// Power-up templates, one of every kind: four statistic items, two gun items and a bundle of a
// damage and a fire-rate entry (children of the bundle, so every copy carries its own). An item
// lies on the ground as a small coloured token inside a trigger sphere on the default layer (the
// gunner meets it, the monsters skip it). Its animator bobs the token while it lies; "Destroy"
// bursts a few sparks and holds the token sunk and shrunk under the ground (the entrance pose at
// its first instant), since a picked-up item stays in the scene until its effect ends.
//
// Every kind has a colour and an icon of its own, drawn here: a disc of the colour with a white
// symbol (a bullet for damage, chevrons for fire rate, a dashing arrow for speed, a reticle for
// range, the two guns, a gift box for the bundle). The HUD's tiles show the icon, and a card of
// it floats over the token in the field, turned to the battle camera.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ParticlePresets.h"
#include "content/Tuning.h"
#include "game/cosmetic/LookAtCamera.h"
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
#include "platform/audio/ClipLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"

namespace content {

namespace {

using Type = Item_Base::ItemTypes;

// Far beyond any effect: the "Destroy" state stays at its first instant.
constexpr float kHeldPoseSeconds = 1e6f;

// --- icons -------------------------------------------------------------------------------------

// Signed distances in icon units (the disc's radius is 1; x right, y up); below 0 is inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Box(float x, float y, float cx, float cy, float hx, float hy) {
  const float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f);
}
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}
float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }

enum class Symbol { Bullet, Chevrons, Dash, Reticle, Minigun, Shotgun, Gift };

float SymbolDistance(Symbol symbol, float x, float y) {
  switch (symbol) {
    case Symbol::Bullet:
      return Union(Union(Circle(x, y, 0, 0.18f, 0.24f), Box(x, y, 0, -0.12f, 0.24f, 0.3f)),
                   Box(x, y, 0, -0.55f, 0.3f, 0.09f));
    case Symbol::Chevrons: {
      float d = 1e9f;
      for (float dx : {-0.28f, 0.22f})
        d = Union(d, Union(Segment(x, y, dx - 0.22f, 0.42f, dx + 0.2f, 0, 0.11f),
                           Segment(x, y, dx + 0.2f, 0, dx - 0.22f, -0.42f, 0.11f)));
      return d;
    }
    case Symbol::Dash: {
      // An arrow head with three speed lines behind it.
      const float head = std::max({-(x + 0.05f), (x - 0.65f) + std::abs(y) * 1.3f, std::abs(y) - 0.48f});
      float d = head;
      for (float ly : {0.28f, 0.f, -0.28f}) d = Union(d, Segment(x, y, -0.68f + std::abs(ly), ly, -0.15f, ly, 0.075f));
      return d;
    }
    case Symbol::Reticle: {
      float d = std::abs(Circle(x, y, 0, 0, 0.48f)) - 0.085f;
      d = Union(d, Circle(x, y, 0, 0, 0.12f));
      d = Union(d, Union(Segment(x, y, 0, 0.24f, 0, 0.72f, 0.07f), Segment(x, y, 0, -0.24f, 0, -0.72f, 0.07f)));
      return Union(d, Union(Segment(x, y, 0.24f, 0, 0.72f, 0, 0.07f), Segment(x, y, -0.24f, 0, -0.72f, 0, 0.07f)));
    }
    case Symbol::Minigun: {
      float d = Box(x, y, -0.42f, 0, 0.2f, 0.3f) - 0.06f;
      for (float by : {0.19f, 0.f, -0.19f}) d = Union(d, Segment(x, y, -0.25f, by, 0.72f, by, 0.065f));
      d = Union(d, Box(x, y, 0.25f, 0, 0.06f, 0.3f));
      return Union(d, Segment(x, y, -0.45f, -0.3f, -0.55f, -0.58f, 0.08f));
    }
    case Symbol::Shotgun: {
      float d = Segment(x, y, -0.35f, -0.12f, 0.15f, -0.12f, 0.12f);
      d = Union(d, Segment(x, y, -0.35f, -0.12f, -0.72f, -0.4f, 0.13f));
      for (float py : {0.32f, 0.f, -0.32f}) d = Union(d, Circle(x, y, 0.52f, py - 0.06f, 0.11f));
      return d;
    }
    case Symbol::Gift: {
      float d = Union(Box(x, y, 0, -0.2f, 0.48f, 0.36f), Box(x, y, 0, 0.27f, 0.57f, 0.11f));
      d = Cut(d, Box(x, y, 0, 0, 0.07f, 1));
      d = Cut(d, Box(x, y, 0, 0.125f, 1, 0.035f));
      d = Union(d, std::abs(Circle(x, y, -0.19f, 0.55f, 0.14f)) - 0.05f);
      return Union(d, std::abs(Circle(x, y, 0.19f, 0.55f, 0.14f)) - 0.05f);
    }
  }
  return 1;
}

bl::Color Shade(const bl::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The kind's disc, lit from the upper left with a darker rim, and its symbol in white with a dark
// outline; anti-aliased over about a pixel.
bl::Bitmap PaintIcon(const std::string& name, const bl::Color& color, Symbol symbol) {
  constexpr int kSize = 128;
  bl::Bitmap img;
  img.name = name;
  img.width = img.height = kSize;
  img.repeat = false;
  img.rgba.assign(static_cast<size_t>(kSize * kSize * 4), 0);
  const float pixel = 2.f / kSize;
  auto cover = [pixel](float d) { return std::clamp(0.5f - d / pixel, 0.f, 1.f); };
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      const float x = (static_cast<float>(px) + 0.5f) * pixel - 1, y = 1 - (static_cast<float>(py) + 0.5f) * pixel;
      const float disc = Circle(x, y, 0, 0, 0.96f);
      const float light = std::clamp(1.15f - 0.25f * std::hypot(x + 0.4f, y - 0.45f), 0.75f, 1.15f);
      bl::Color c = Shade(color, light);
      const float rim = cover(-(disc + 0.1f));  // 1 inside the rim band's inner edge
      c = {c.r * (0.7f + 0.3f * rim), c.g * (0.7f + 0.3f * rim), c.b * (0.7f + 0.3f * rim), 1};
      const float sym = SymbolDistance(symbol, x, y);
      const float outline = cover(sym - 0.07f), face = cover(sym);
      const bl::Color dark = Shade(color, 0.35f);
      for (int k = 0; k < 3; ++k) {
        float v = c[k] + (dark[k] - c[k]) * outline;
        v += (1 - v) * face;
        img.rgba[static_cast<size_t>((py * kSize + px) * 4 + k)] =
            static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
      }
      img.rgba[static_cast<size_t>((py * kSize + px) * 4 + 3)] = static_cast<uint8_t>(cover(disc) * 255.f + 0.5f);
    }
  return img;
}

// Painted when something first asks for the pixels: a headless run paints none.
bl::TextureId DrawIcon(const std::string& name, const bl::Color& color, Symbol symbol) {
  return bl::TextureLibrary::Store().AddLazy(name, [name, color, symbol] { return PaintIcon(name, color, symbol); });
}

// --- templates ---------------------------------------------------------------------------------

// What an item is and how it looks; its time and factor are in data/powerups.json.
struct ItemLook {
  const char* name;
  Type type;
  const char* itemName;
  bl::PrimitiveMesh mesh;
  bl::Color color;
  Symbol symbol;
  const char* gun = nullptr;  // a gun template, for gun items
};

constexpr bl::Color kDamageRed{0.92f, 0.26f, 0.22f, 1};
constexpr bl::Color kFireRateAmber{1, 0.68f, 0.12f, 1};
constexpr bl::Color kBundlePink{0.93f, 0.36f, 0.68f, 1};

const ItemLook kItems[] = {
    {.name = "Item_Damage", .type = Type::AttackDamage, .itemName = "DAMAGE", .mesh = bl::PrimitiveMesh::Cone,
     .color = kDamageRed, .symbol = Symbol::Bullet},
    {.name = "Item_FireRate", .type = Type::FireRate, .itemName = "FIRE RATE", .mesh = bl::PrimitiveMesh::Cylinder,
     .color = kFireRateAmber, .symbol = Symbol::Chevrons},
    {.name = "Item_MoveSpeed", .type = Type::MovementSpeed, .itemName = "SPEED", .mesh = bl::PrimitiveMesh::Capsule,
     .color = {0.18f, 0.76f, 0.95f, 1}, .symbol = Symbol::Dash},
    {.name = "Item_AttackRange", .type = Type::AttackRange, .itemName = "RANGE", .mesh = bl::PrimitiveMesh::Sphere,
     .color = {0.6f, 0.4f, 0.95f, 1}, .symbol = Symbol::Reticle},
    {.name = "Item_Gun_MiniGun", .type = Type::Gun, .itemName = "MINIGUN", .mesh = bl::PrimitiveMesh::Box,
     .color = {0.42f, 0.52f, 0.64f, 1}, .symbol = Symbol::Minigun, .gun = "NormalCharacterMiniGun"},
    {.name = "Item_Gun_Shotgun", .type = Type::Gun, .itemName = "SHOTGUN", .mesh = bl::PrimitiveMesh::Box,
     .color = {0.88f, 0.5f, 0.18f, 1}, .symbol = Symbol::Shotgun, .gun = "NormalCharacterShotgun"},
};

// The bundle and its parts (children of the bundle, so every copy carries its own).
const ItemLook kBundleLook{.name = kBundleName, .type = Type::MultiEffect, .itemName = "POWER PACK",
                           .mesh = bl::PrimitiveMesh::Box, .color = kBundlePink, .symbol = Symbol::Gift};
const ItemLook kDamagePart{.name = "Damage Part", .type = Type::AttackDamage, .itemName = "DAMAGE",
                           .color = kDamageRed, .symbol = Symbol::Bullet};
const ItemLook kFireRatePart{.name = "Fire Rate Part", .type = Type::FireRate, .itemName = "FIRE RATE",
                             .color = kFireRateAmber, .symbol = Symbol::Chevrons};

// One texture per kind, drawn on first use; the bundle's parts share their kinds' icons.
bl::TextureId IconOf(const ItemLook& look) {
  return DrawIcon(std::string("item_icon_") + (look.gun ? look.name : look.itemName), look.color, look.symbol);
}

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
Kind& Fill(Kind& item, const ItemLook& look, const PowerUpTuning& numbers) {
  item.type = look.type;
  item.itemName = look.itemName;
  item.usageTime = numbers.usageTime;
  item.value = numbers.value;
  item.destroyEstimatedTime = numbers.destroyEstimatedTime;
  item.showInHUD = true;
  item.iconImage = IconOf(look);
  item.pickUpSoundClip = bl::ClipLibrary::Get().Find("pickup");
  return item;
}

// The trigger, the token on a small rig under an animator, and the pick-up sparks.
void BuildLying(bl::TemplateStore& store, Item_Base& item, bl::PrimitiveMesh mesh, const bl::Color& color,
                float size) {
  constexpr float kCardSize = 0.95f;  // world units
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
  // The icon card rides on the token (it bobs and sinks with it) and faces the battle camera: a
  // thin textured box, which shows the icon from either side.
  bl::GameObject& card = store.CreateChild(token, "Icon");
  card.transform().SetLocalPosition({0, 1.05f / size, 0});
  card.transform().SetLocalScale(bl::Vec3(kCardSize / size));
  card.AddComponent<LookAtCamera>();
  bl::GameObject& face = store.CreateChild(card, "Face");
  face.transform().SetLocalScale({1, 1, 0.02f});
  auto& faceMesh = face.AddComponent<bl::MeshRenderer>();
  faceMesh.mesh = bl::PrimitiveMesh::Box;
  faceMesh.castShadows = false;
  // Just below full alpha: drawn blended, so the disc's transparent corners show the ground.
  auto faceMaterial = bl::Material::Create(root.name() + " icon", {1, 1, 1, 0.99f});
  faceMaterial->unlit = true;
  faceMaterial->SetMainTexture(item.iconImage);
  faceMesh.SetMaterial(faceMaterial);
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
  sparks.burst = particles::PickUpSparks(color);
  model.AddComponent<AnimationAgent>().particles.emplace_back(&sparks);

  // A twinkle where it lands, so a new drop catches the eye.
  bl::GameObject& landing = store.CreateChild(root, "Drop Twinkle");
  landing.transform().SetLocalPosition({0, 0.3f, 0});
  auto& twinkle = landing.AddComponent<bl::ParticleEffect>();
  twinkle.burst = particles::DropTwinkle(color);
  twinkle.playOnEnable = true;
}

void BuildItem(bl::TemplateStore& store, bl::GameObject& root, const ItemLook& look, const PowerUpTuning& numbers) {
  Item_Base* item = nullptr;
  float size = 0.55f;
  switch (look.type) {
    case Type::AttackDamage: item = &Fill(root.AddComponent<Item_Damage>(), look, numbers); break;
    case Type::FireRate: item = &Fill(root.AddComponent<Item_FireRate>(), look, numbers); break;
    case Type::MovementSpeed: item = &Fill(root.AddComponent<Item_MoveSpeed>(), look, numbers); break;
    case Type::AttackRange: item = &Fill(root.AddComponent<Item_AttackRange>(), look, numbers); break;
    case Type::Gun: {
      auto& gunItem = Fill(root.AddComponent<Item_Gun>(), look, numbers);
      if (bl::GameObject* gun = store.Find(look.gun)) gunItem.gun = gun->GetComponent<Guns_Base>();
      item = &gunItem;
      size = 0.45f;
      break;
    }
    case Type::MultiEffect: return;  // bundles are built below
  }
  BuildLying(store, *item, look.mesh, look.color, size);
}

void BuildBundle(bl::TemplateStore& store, bl::GameObject& root, const BundleTuning& numbers) {
  auto& bundle = root.AddComponent<Item_MultiEffect>();
  Fill(bundle, kBundleLook, numbers.self);
  bl::GameObject& damage = store.CreateChild(root, kDamagePart.name);
  bundle.items.emplace_back(&Fill(damage.AddComponent<Item_Damage>(), kDamagePart, numbers.damage));
  bl::GameObject& fireRate = store.CreateChild(root, kFireRatePart.name);
  bundle.items.emplace_back(&Fill(fireRate.AddComponent<Item_FireRate>(), kFireRatePart, numbers.fireRate));
  BuildLying(store, bundle, kBundleLook.mesh, kBundleLook.color, 0.6f);
}

}  // namespace

const std::vector<std::string>& PowerUpNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const ItemLook& look : kItems) list.emplace_back(look.name);
    return list;
  }();
  return names;
}

void RegisterItemTemplates(bl::Engine& engine, const Tuning& tuning) {
  bl::TemplateStore& store = engine.Templates();
  for (const ItemLook& look : kItems)
    if (const PowerUpTuning* numbers = tuning.PowerUp(look.name))
      store.Register(look.name, [&store, &look, numbers = *numbers](bl::GameObject& root) {
        BuildItem(store, root, look, numbers);
      });
  store.Register(kBundleName, [&store, numbers = tuning.bundle](bl::GameObject& root) { BuildBundle(store, root, numbers); });
}

void AddItemDrops(bl::TemplateStore& store, Enemy_Base& enemy, float chance) {
  for (const ItemLook& look : kItems)
    if (bl::GameObject* t = store.Find(look.name)) enemy.dropItemsPrefs.emplace_back(t->GetComponent<Item_Base>());
  if (bl::GameObject* t = store.Find(kBundleName)) enemy.dropItemsPrefs.emplace_back(t->GetComponent<Item_Base>());
  enemy.dropItemChance = chance;
}

}  // namespace content
