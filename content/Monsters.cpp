// Monster templates. A monster's root carries the rigid body, the capsule, the tag "Enemy" and
// the EnemyController; its model is a child carrying the Animator and the animation wrapper (clip
// events reach only behaviours on the animator's own object, and a trigger zeroes only the
// wrapper's own rotation); the numeric health bar sits on a child (a bar hides its own object).
// Marker points: the aim point, the coin point, two ray start points, the path line's anchor and
// the split point. The split-born kinds name their children by template name. Life: the trunk
// breathes, hits flash the model white and throw sparks in the kind's colour, a final death pops
// the model with a burst, a split leaves a puff.
#include <cmath>
#include <initializer_list>
#include <string>

#include "content/Content.h"
#include "content/MonsterModels.h"
#include "content/PhysicsLayers.h"
#include "game/cosmetic/Breathing.h"
#include "game/cosmetic/DeathPop.h"
#include "game/cosmetic/HitFlash.h"
#include "game/cosmetic/PlayOnStart.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/Tags.h"
#include "game/feedback/destroyMe.h"
#include "game/weapons/HealthBar_Numeric.h"
#include "platform/anim/CharacterGraph.h"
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

// One kind. Health is set against the rifle's 100 damage a second: a grunt falls in about a
// second, a golem in about eight.
struct MonsterKind {
  MonsterLook look;
  float size;  // uniform scale of the whole monster
  int maxHealth;
  int damageAmount;
  int stunCount;
  float stunTimeMax;
  float movementSpeedFactor;
  float chaseSpeedFactor;
  float chaseMinTime, chaseMaxTime;
  float breathsPerSecond;
  float breathAmount;
  bl::MonsterShape portrait;
  int portraitEyes;
  bool portraitTeeth;
};

bl::Color Toward(const bl::Color& c, const bl::Color& to, float k) {
  return {c.r + (to.r - c.r) * k, c.g + (to.g - c.g) * k, c.b + (to.b - c.b) * k, c.a + (to.a - c.a) * k};
}
bl::Color Faded(const bl::Color& c) { return {c.r, c.g, c.b, 0}; }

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

void BuildHealthBar(bl::TemplateStore& store, Enemy_Base& enemy, float modelHeight) {
  bl::GameObject& barObject = Marker(store, enemy.gameObject(), "Health Bar", {0, modelHeight + 0.4f, 0});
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

// The picture the menu, the HUD and the end pages show for this kind: its shape, eyes and body
// colour, with the model's darker limb colour for the accents.
bl::TextureId MonsterPortrait(const std::string& name, const MonsterKind& kind) {
  bl::MonsterPortraitStyle style;
  style.body = kind.look.body;
  style.accent = {kind.look.body.r * 0.5f, kind.look.body.g * 0.5f, kind.look.body.b * 0.5f, 1};
  style.shape = kind.portrait;
  style.eyes = kind.portraitEyes;
  style.teeth = kind.portraitTeeth;
  return bl::SpriteLibrary::MakeMonsterPortrait("monster_portrait_" + name, style);
}

bl::ParticleEffect& Effect(bl::TemplateStore& store, bl::GameObject& parent, const char* name, const bl::Vec3& at) {
  return Marker(store, parent, name, at).AddComponent<bl::ParticleEffect>();
}

// Breathing, the hit flash with its sparks, the entry dust, the death burst and puff, the split
// puff; the effects' sizes and speeds grow with the monster's scale.
void BuildLife(bl::TemplateStore& store, Enemy_Base& enemy, bl::GameObject& model, const MonsterModel& built,
               const MonsterKind& kind) {
  bl::GameObject& root = enemy.gameObject();
  const bl::Color body = kind.look.body;
  const bl::Color white{1, 1, 1, 1};
  const bl::Vec3 centre{0, built.height * 0.45f, 0};

  auto& breathing = model.AddComponent<Breathing>();
  breathing.target = built.breath;
  breathing.rate = kind.breathsPerSecond;
  breathing.amount = kind.breathAmount;

  bl::GameObject& feedback = Marker(store, root, "Hit Feedback", {0, kModelHeight * 0.55f, 0});
  auto& player = feedback.AddComponent<bl::FeedbackPlayer>();
  player.punchTarget = &model.transform();
  player.punchScale = 0.12f;
  auto& flash = feedback.AddComponent<HitFlash>();
  std::vector<bl::Renderer*> renderers;
  model.GetComponentsInChildren(renderers, true);
  for (bl::Renderer* r : renderers) flash.renderers.emplace_back(r);
  auto& sparks = Effect(store, feedback, "Hit Sparks", {0, 0, 0.3f});
  sparks.burst.count = 9;
  sparks.burst.lifetimeMin = 0.15f;
  sparks.burst.lifetimeMax = 0.32f;
  sparks.burst.speedMin = 2;
  sparks.burst.speedMax = 5;
  sparks.burst.sizeStart = 0.16f;
  sparks.burst.colorStart = Toward(body, white, 0.55f);
  sparks.burst.colorEnd = Faded(body);
  sparks.burst.maxParticles = 48;
  flash.sparks = {&sparks};
  player.receivers = {&flash};
  enemy.feedbackEffects = &player;

  auto& chunks = Effect(store, root, "Death Burst", centre);
  chunks.burst.count = 24;
  chunks.burst.lifetimeMin = 0.45f;
  chunks.burst.lifetimeMax = 0.8f;
  chunks.burst.speedMin = 2.5f;
  chunks.burst.speedMax = 5.5f;
  chunks.burst.gravity = 9;
  chunks.burst.spreadAngle = 75;
  chunks.burst.sizeStart = 0.26f;
  chunks.burst.sizeEnd = 0.08f;
  chunks.burst.colorStart = body;
  chunks.burst.colorEnd = {body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, 0};
  chunks.burst.maxParticles = 32;
  auto& puff = Effect(store, root, "Death Puff", centre);
  puff.burst.count = 10;
  puff.burst.lifetimeMin = 0.3f;
  puff.burst.lifetimeMax = 0.5f;
  puff.burst.speedMin = 0.6f;
  puff.burst.speedMax = 1.8f;
  puff.burst.sizeStart = 0.45f;
  puff.burst.sizeEnd = 0.7f;
  puff.burst.colorStart = {1, 1, 1, 0.85f};
  puff.burst.colorEnd = {0.95f, 0.95f, 0.95f, 0};
  puff.burst.maxParticles = 16;
  auto& split = Effect(store, root, "Split Puff", centre);
  split.burst.count = 18;
  split.burst.lifetimeMin = 0.35f;
  split.burst.lifetimeMax = 0.6f;
  split.burst.speedMin = 1.5f;
  split.burst.speedMax = 3.5f;
  split.burst.sizeStart = 0.5f;
  split.burst.sizeEnd = 0.15f;
  split.burst.colorStart = Toward(body, white, 0.7f);
  split.burst.colorEnd = Faded(Toward(body, white, 0.3f));
  split.burst.maxParticles = 24;

  // Every copy arrives in a kick of dust: at the first spawn point, anywhere later, or out of a
  // split.
  auto& dust = Effect(store, root, "Entry Dust", {0, 0.1f, 0});
  dust.burst.count = 16;
  dust.burst.lifetimeMin = 0.4f;
  dust.burst.lifetimeMax = 0.8f;
  dust.burst.speedMin = 1;
  dust.burst.speedMax = 2.6f;
  dust.burst.gravity = 1.5f;
  dust.burst.spreadAngle = 80;
  dust.burst.sizeStart = 0.3f;
  dust.burst.sizeEnd = 0.45f;
  dust.burst.colorStart = {0.92f, 0.9f, 0.84f, 0.75f};
  dust.burst.colorEnd = {0.9f, 0.88f, 0.82f, 0};
  dust.burst.maxParticles = 20;
  root.AddComponent<PlayOnStart>().effects = {&dust};

  auto& pop = root.AddComponent<DeathPop>();
  pop.enemy = &enemy;
  pop.target = &model.transform();
  pop.renderers = flash.renderers;
  pop.popEffects = {&chunks, &puff};
  pop.splitEffects = {&split, &chunks};
}

// In front of the monster and a little above, at a distance in proportion to its size (the
// template's scale carries the offset), so that every kind fills about a third of the view's
// height as it rises at the first spawn point, and the widest still fits a portrait screen.
void BuildEntryCamera(bl::TemplateStore& store, Enemy_Base& enemy, bl::GameObject& model, float modelHeight,
                      float size) {
  bl::GameObject& entryCamera = Marker(store, enemy.gameObject(), "Entry Camera", {0, 2.2f, 5.f});
  auto& virtualCamera = entryCamera.AddComponent<bl::VirtualCamera>();
  virtualCamera.priority = 0;
  virtualCamera.lookAt = &model.transform();
  virtualCamera.lookAtOffset = {0, modelHeight * 0.5f * size, 0};
  enemy.virtualCamera = &virtualCamera;
}

void BuildMonster(bl::Engine& engine, bl::GameObject& root, const MonsterKind& kind,
                  std::initializer_list<const char*> childs) {
  bl::TemplateStore& store = engine.Templates();
  root.SetTag(std::string(Tags::Enemy));
  root.SetLayer(layers::Enemy);
  root.transform().SetLocalScale(bl::Vec3(kind.size));
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(5 * kind.size);
  body.SetUseGravity(false);  // it never leaves the ground: its height is frozen
  auto& capsule = root.AddComponent<bl::CapsuleCollider>();
  capsule.SetCenter({0, kModelHeight / 2, 0});
  capsule.SetRadius(0.45f);
  capsule.SetHeight(kModelHeight);

  auto& enemy = root.AddComponent<EnemyController>();
  enemy.maxHealth = kind.maxHealth;
  enemy.damageAmount = kind.damageAmount;
  enemy.stunCount = kind.stunCount;
  enemy.stunTimeMax = kind.stunTimeMax;
  enemy.movementSpeedFactor = kind.movementSpeedFactor;
  enemy.chaseSpeedFactor = kind.chaseSpeedFactor;
  enemy.chaseMinTime = kind.chaseMinTime;
  enemy.chaseMaxTime = kind.chaseMaxTime;
  enemy.rageTime = 1;
  enemy.monsterImage = MonsterPortrait(root.name(), kind);

  bl::GameObject& model = store.CreateChild(root, "Model");
  model.AddComponent<bl::Animator>().SetController(MonsterGraph());
  const MonsterModel built = BuildMonsterModel(model, kind.look);
  enemy.animation = &model.AddComponent<CharacterAnimatorController>();

  BuildHealthBar(store, enemy, built.height);
  enemy.playerShootDirection = &Marker(store, root, "Aim Point", {0, built.height * 0.55f, 0});
  enemy.coinsEffectPosRef = &Marker(store, root, "Coins Point", {0, built.height, 0});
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

  BuildLife(store, enemy, model, built, kind);

  if (bl::GameObject* coins = store.Find(kCoinsEffect)) enemy.coinsEffect = coins;
  AddItemDrops(store, enemy);
  BuildEntryCamera(store, enemy, model, built.height, kind.size);

  // A template is stored the moment it is created, so a child kind found here is either built
  // now or already in the store.
  for (const char* child : childs)
    if (bl::GameObject* t = store.Find(child))
      if (auto* e = t->GetComponent<Enemy_Base>()) enemy.childs.emplace_back(e);
  if (!enemy.childs.empty()) enemy.objectsForDeactivate = {&model};
}

// Coins spring up and rain back around the kill, with a quick glitter at their centre.
void BuildCoinsEffect(bl::TemplateStore& store, bl::GameObject& root) {
  auto& coins = root.AddComponent<bl::ParticleEffect>();
  coins.burst.count = 16;
  coins.burst.lifetimeMin = 0.6f;
  coins.burst.lifetimeMax = 0.95f;
  coins.burst.speedMin = 3;
  coins.burst.speedMax = 5.5f;
  coins.burst.gravity = 12;
  coins.burst.spreadAngle = 35;
  coins.burst.sizeStart = 0.26f;
  coins.burst.sizeEnd = 0.16f;
  coins.burst.colorStart = {1, 0.84f, 0.12f, 1};
  coins.burst.colorEnd = {1, 0.68f, 0.05f, 0.5f};
  coins.burst.maxParticles = 24;
  coins.playOnEnable = true;
  auto& glitter = store.CreateChild(root, "Glitter").AddComponent<bl::ParticleEffect>();
  glitter.burst.count = 12;
  glitter.burst.lifetimeMin = 0.15f;
  glitter.burst.lifetimeMax = 0.35f;
  glitter.burst.speedMin = 2.5f;
  glitter.burst.speedMax = 4.5f;
  glitter.burst.sizeStart = 0.14f;
  glitter.burst.colorStart = {1, 1, 0.8f, 1};
  glitter.burst.colorEnd = {1, 0.85f, 0.3f, 0};
  glitter.burst.maxParticles = 16;
  glitter.playOnEnable = true;
  root.AddComponent<destroyMe>().deathtimer = 1.5f;
}

// Sizes: runner 0.8, grunt 1, splitter 1.3, brute 1.7, golem 2.1. Speeds fall as size grows, and
// so does the swing of the poses: the runner scampers, the golem lumbers.
const MonsterKind kGrunt{{MonsterBuild::Round, {0.42f, 0.84f, 0.28f, 1}, {1, 0.95f, 0.4f, 1}, 1.f},
                         1.f, 100, 40, 2, 1.f, 7, 2.2f, 3, 5, 0.9f, 0.06f, bl::MonsterShape::Round, 2, true};
const MonsterKind kRunner{{MonsterBuild::Lean, {0.15f, 0.76f, 0.86f, 1}, {1, 0.88f, 0.3f, 1}, 1.2f},
                          0.8f, 50, 20, 2, 0.7f, 9.5f, 3, 1.5f, 3, 1.3f, 0.06f, bl::MonsterShape::Round, 1, false};
const MonsterKind kSplitter{{MonsterBuild::Spiky, {0.97f, 0.52f, 0.12f, 1}, {0.92f, 1, 0.55f, 1}, 1.f},
                            1.3f, 180, 60, 3, 1.2f, 6.5f, 2, 3.5f, 6, 1.f, 0.07f, bl::MonsterShape::Spiky, 3, true};
const MonsterKind kBrute{{MonsterBuild::Horned, {0.72f, 0.1f, 0.18f, 1}, {1, 0.9f, 0.25f, 1}, 0.9f},
                         1.7f, 350, 110, 4, 1.4f, 6, 1.7f, 4, 7, 0.7f, 0.05f, bl::MonsterShape::Horned, 2, true};
const MonsterKind kGolem{{MonsterBuild::Blocky, {0.45f, 0.5f, 0.58f, 1}, {1, 0.62f, 0.15f, 1}, 0.75f},
                         2.1f, 800, 160, 5, 1.6f, 4.5f, 1.4f, 5, 8, 0.45f, 0.035f, bl::MonsterShape::Square, 2, false};

}  // namespace

void RegisterMonsterTemplates(bl::Engine& engine) {
  bl::TextureLibrary::Store().Add(PathArrows());
  bl::TemplateStore& store = engine.Templates();
  store.Register(kCoinsEffect, [&store](bl::GameObject& root) { BuildCoinsEffect(store, root); });
  store.Register("Monster_Grunt", [&engine](bl::GameObject& root) { BuildMonster(engine, root, kGrunt, {}); });
  store.Register("Monster_Runner", [&engine](bl::GameObject& root) { BuildMonster(engine, root, kRunner, {}); });
  store.Register("Monster_Splitter", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, kSplitter, {"Monster_Grunt", "Monster_Grunt"});
  });
  store.Register("Monster_Brute", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, kBrute, {"Monster_Splitter", "Monster_Splitter"});
  });
  store.Register("Monster_Golem", [&engine](bl::GameObject& root) { BuildMonster(engine, root, kGolem, {}); });
}

}  // namespace content
