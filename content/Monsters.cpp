// Monster templates. A monster's root carries the rigid body, the capsule, the tag "Enemy" and
// the EnemyController; its model is a child carrying the Animator and the animation wrapper (clip
// events reach only behaviours on the animator's own object, and a trigger zeroes only the
// wrapper's own rotation); the numeric health bar sits on a child (a bar hides its own object).
// Marker points: the aim point, the coin point, two ray start points, the path line's anchor and
// the split point. The split-born kinds name their children by template name.
#include <cmath>
#include <initializer_list>
#include <string>

#include "content/Content.h"
#include "content/PhysicsLayers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/Tags.h"
#include "game/feedback/destroyMe.h"
#include "game/weapons/HealthBar_Numeric.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/anim/CharacterRig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/ui/Ui.h"

namespace content {

void AddItemDrops(bl::TemplateStore& store, Enemy_Base& enemy);  // Items.cpp

namespace {

constexpr const char* kPathTexture = "monster_path_arrows";
constexpr const char* kCoinsEffect = "Coins_Effect";
constexpr float kEntrySeconds = 1.5f;
constexpr float kModelHeight = 1.8f;

struct MonsterStats {
  bl::Color body;
  float size;  // uniform scale of the whole monster
  int maxHealth;
  int damageAmount;
  int stunCount;
  float stunTimeMax;
  float movementSpeedFactor;
  float chaseSpeedFactor;
  float chaseMinTime, chaseMaxTime;
};

// Chevrons pointing along the line, the texture the path line tiles and scrolls.
bl::Bitmap PathArrows() {
  bl::Bitmap img;
  img.name = kPathTexture;
  img.width = 32;
  img.height = 16;
  img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const bool on = (x + std::abs(y - img.height / 2) * 2) % 16 < 7;
      uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
      p[0] = 255;
      p[1] = on ? 50 : 200;
      p[2] = on ? 30 : 60;
      p[3] = on ? 255 : 70;
    }
  return img;
}

// The entrance raises the event that sets the monster off; the split animation raises the split.
bl::AnimatorControllerPtr MonsterGraph() {
  bl::CharacterGraphOptions options;
  options.name = "Monster";
  options.entryLength = kEntrySeconds;
  options.entryEvent = "EnemyStartGameAnimEvent";
  auto graph = bl::MakeCharacterGraph(options);
  bl::AnimationEvent split;
  split.time = 0.8f;
  split.function = "EnemyDuplicateAnimEvent";
  graph->AddEvent("Duplicate", split);
  return graph;
}

bl::GameObject& Marker(bl::TemplateStore& store, bl::GameObject& parent, const char* name, const bl::Vec3& at) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.transform().SetLocalPosition(at);
  return o;
}

void BuildHealthBar(bl::TemplateStore& store, Enemy_Base& enemy) {
  bl::GameObject& barObject = Marker(store, enemy.gameObject(), "Health Bar", {0, kModelHeight + 0.5f, 0});
  barObject.AddComponent<bl::RectTransform>().sizeDelta = {220, 64};
  auto& canvas = barObject.AddComponent<bl::Canvas>();
  canvas.renderMode = bl::CanvasRenderMode::WorldSpace;
  canvas.worldSizing = bl::WorldCanvasSizing::ScaleWithDistance;
  canvas.referenceDistance = 25;
  auto& health = barObject.AddComponent<bl::Text>();
  health.fontSize = 52;
  health.bold = true;
  health.color = {1, 1, 1, 1};
  bl::GameObject& comboObject = store.CreateChild(barObject, "Combo");
  auto& comboRect = comboObject.AddComponent<bl::RectTransform>();
  comboRect.sizeDelta = {220, 48};
  comboRect.anchoredPosition = {0, 56};
  auto& combo = comboObject.AddComponent<bl::Text>();
  combo.fontSize = 40;
  combo.color = {1, 0.35f, 0.25f, 1};
  comboObject.SetActive(false);
  auto& bar = barObject.AddComponent<HealthBar_Numeric>();
  bar.healthTxt = &health;
  bar.comboTxt = &combo;
  enemy.healthBarNumeric = &bar;
}

// The picture the menu, the HUD and the end pages show for this kind, in its body colour and
// with the model's limb colour for the accents.
bl::TextureId MonsterPortrait(const std::string& name, const bl::Color& body, bl::MonsterShape shape, int eyes) {
  bl::MonsterPortraitStyle style;
  style.body = body;
  style.accent = {body.r * 0.45f, body.g * 0.45f, body.b * 0.45f, 1};
  style.shape = shape;
  style.eyes = eyes;
  return bl::SpriteLibrary::MakeMonsterPortrait("monster_portrait_" + name, style);
}

void BuildMonster(bl::Engine& engine, bl::GameObject& root, const MonsterStats& stats,
                  std::initializer_list<const char*> childs, bl::MonsterShape shape, int eyes) {
  bl::TemplateStore& store = engine.Templates();
  root.SetTag(std::string(Tags::Enemy));
  root.SetLayer(layers::Enemy);
  root.transform().SetLocalScale(bl::Vec3(stats.size));
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(5 * stats.size);
  body.SetUseGravity(false);  // it never leaves the ground: its height is frozen
  auto& capsule = root.AddComponent<bl::CapsuleCollider>();
  capsule.SetCenter({0, kModelHeight / 2, 0});
  capsule.SetRadius(0.45f);
  capsule.SetHeight(kModelHeight);

  auto& enemy = root.AddComponent<EnemyController>();
  enemy.maxHealth = stats.maxHealth;
  enemy.damageAmount = stats.damageAmount;
  enemy.stunCount = stats.stunCount;
  enemy.stunTimeMax = stats.stunTimeMax;
  enemy.movementSpeedFactor = stats.movementSpeedFactor;
  enemy.chaseSpeedFactor = stats.chaseSpeedFactor;
  enemy.chaseMinTime = stats.chaseMinTime;
  enemy.chaseMaxTime = stats.chaseMaxTime;
  enemy.rageTime = 1;
  enemy.monsterImage = MonsterPortrait(root.name(), stats.body, shape, eyes);

  bl::GameObject& model = store.CreateChild(root, "Model");
  model.AddComponent<bl::Animator>().SetController(MonsterGraph());
  bl::CharacterLook look;
  look.body = stats.body;
  look.head = {stats.body.r * 0.7f + 0.3f, stats.body.g * 0.7f + 0.3f, stats.body.b * 0.6f + 0.2f, 1};
  look.limbs = {stats.body.r * 0.45f, stats.body.g * 0.45f, stats.body.b * 0.45f, 1};
  look.height = kModelHeight;
  look.withWeapon = false;
  bl::BuildCharacterModel(model, look);
  enemy.animation = &model.AddComponent<CharacterAnimatorController>();

  BuildHealthBar(store, enemy);
  enemy.playerShootDirection = &Marker(store, root, "Aim Point", {0, kModelHeight * 0.55f, 0});
  enemy.coinsEffectPosRef = &Marker(store, root, "Coins Point", {0, kModelHeight, 0});
  enemy.raycastStartPoses = {&Marker(store, root, "Ray Start L", {-0.3f, 0.5f, 0}),
                             &Marker(store, root, "Ray Start R", {0.3f, 0.5f, 0})};
  enemy.pathRendererParent = &Marker(store, root, "Path Anchor", {0, 0.06f, 0});
  auto path = bl::Material::Create(root.name() + " path", {1, 1, 1, 0.9f});
  path->SetMainTexture(kPathTexture);
  path->unlit = true;
  enemy.pathLineRendererMaterial = path;
  enemy.pathLineRendererWidth = 0.7f;
  bl::GameObject& splitPivot = Marker(store, root, "Split Pivot", {0, 0, 0});
  enemy.spawnPointParent = &splitPivot;
  enemy.spawnPoint = &Marker(store, splitPivot, "Split Point", {0, 0, 1.2f});

  bl::GameObject& feedback = Marker(store, root, "Hit Feedback", {0, kModelHeight * 0.55f, 0});
  auto& player = feedback.AddComponent<bl::FeedbackPlayer>();
  player.punchTarget = &model.transform();
  bl::GameObject& sparksObject = store.CreateChild(feedback, "Hit Sparks");
  auto& sparks = sparksObject.AddComponent<bl::ParticleEffect>();
  sparks.burst.count = 10;
  sparks.burst.lifetimeMin = 0.15f;
  sparks.burst.lifetimeMax = 0.3f;
  sparks.burst.colorStart = {1, 0.95f, 0.6f, 1};
  enemy.feedbackEffects = &player;

  if (bl::GameObject* coins = store.Find(kCoinsEffect)) enemy.coinsEffect = coins;
  AddItemDrops(store, enemy);

  bl::GameObject& entryCamera = Marker(store, root, "Entry Camera", {0, 3, 6});
  auto& virtualCamera = entryCamera.AddComponent<bl::VirtualCamera>();
  virtualCamera.priority = 0;
  virtualCamera.lookAt = &model.transform();
  virtualCamera.lookAtOffset = {0, 1, 0};
  enemy.virtualCamera = &virtualCamera;

  // A template is stored the moment it is created, so a child kind found here is either built
  // now or already in the store.
  for (const char* child : childs)
    if (bl::GameObject* t = store.Find(child))
      if (auto* e = t->GetComponent<Enemy_Base>()) enemy.childs.emplace_back(e);
  if (!enemy.childs.empty()) enemy.objectsForDeactivate = {&model};
}

void BuildCoinsEffect(bl::GameObject& root) {
  auto& burst = root.AddComponent<bl::ParticleEffect>();
  burst.burst.count = 18;
  burst.burst.speedMin = 2;
  burst.burst.speedMax = 4.5f;
  burst.burst.gravity = 7;
  burst.burst.spreadAngle = 40;
  burst.burst.sizeStart = 0.22f;
  burst.burst.sizeEnd = 0.12f;
  burst.burst.colorStart = {1, 0.84f, 0.1f, 1};
  burst.burst.colorEnd = {1, 0.7f, 0.05f, 0.6f};
  burst.playOnEnable = true;
  root.AddComponent<destroyMe>().deathtimer = 1.5f;
}

}  // namespace

void RegisterMonsterTemplates(bl::Engine& engine) {
  bl::TextureLibrary::Store().Add(PathArrows());
  bl::TemplateStore& store = engine.Templates();
  store.Register(kCoinsEffect, [](bl::GameObject& root) { BuildCoinsEffect(root); });
  store.Register("Monster_Grunt", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {{0.45f, 0.75f, 0.3f, 1}, 1.f, 120, 40, 3, 1.f, 7, 2.2f, 3, 5}, {},
                 bl::MonsterShape::Round, 2);
  });
  store.Register("Monster_Splitter", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {{0.85f, 0.5f, 0.2f, 1}, 1.3f, 200, 60, 3, 1.2f, 6.5f, 2, 3.5f, 6},
                 {"Monster_Grunt", "Monster_Grunt"}, bl::MonsterShape::Spiky, 3);
  });
  store.Register("Monster_Runner", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {{0.3f, 0.6f, 0.85f, 1}, 0.8f, 70, 25, 2, 0.8f, 9, 2.6f, 2, 4}, {},
                 bl::MonsterShape::Round, 2);
  });
  store.Register("Monster_Golem", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {{0.5f, 0.5f, 0.55f, 1}, 2.1f, 900, 160, 5, 1.6f, 4.5f, 1.4f, 5, 8}, {},
                 bl::MonsterShape::Horned, 1);
  });
  store.Register("Monster_Brute", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {{0.6f, 0.2f, 0.3f, 1}, 1.7f, 420, 110, 4, 1.4f, 6, 1.7f, 4, 7},
                 {"Monster_Splitter"}, bl::MonsterShape::Horned, 1);
  });
}

}  // namespace content
