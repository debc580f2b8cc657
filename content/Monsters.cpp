// Monster templates. A monster's root carries the rigid body, the capsule, the tag "Enemy" and
// the EnemyController; its model is a child carrying the Animator and the animation wrapper (clip
// events reach only behaviours on the animator's own object, and a trigger zeroes only the
// wrapper's own rotation); the numeric health bar sits on a child (a bar hides its own object).
// Marker points: the aim point, the coin point, two ray start points, the path line's anchor and
// the split point. The split-born kinds name their children by template name. Life: the trunk
// breathes, hits flash the model white and throw sparks in the kind's colour, a final death pops
// the model with a burst, a split leaves a puff.
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameSprites.h"
#include "content/MonsterModels.h"
#include "content/ParticlePresets.h"
#include "content/PhysicsLayers.h"
#include "content/Tuning.h"
#include "game/cosmetic/Breathing.h"
#include "game/cosmetic/DeathPop.h"
#include "game/cosmetic/HitFlash.h"
#include "game/cosmetic/PlayOnStart.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/Tags.h"
#include "game/feedback/destroyMe.h"
#include "game/weapons/HealthBar_Numeric.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/anim/CharacterRig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/ui/Ui.h"

namespace content {

void AddItemDrops(bl::TemplateStore& store, Enemy_Base& enemy, float chance);  // Items.cpp

namespace {

constexpr const char* kPathTexture = "monster_path_arrows";
constexpr const char* kCoinsEffect = "Coins_Effect";
constexpr float kEntrySeconds = 1.5f;
constexpr float kModelHeight = 1.8f;

// How one kind looks and moves its body; its numbers (health, speeds, damage, size, what it splits
// into) are the designer's, in data/monsters.json (MonsterTuning).
struct MonsterKind {
  const char* name;
  MonsterLook look;
  float breathsPerSecond;
  float breathAmount;
  MonsterShape portrait;
  int portraitEyes;
  bool portraitTeeth;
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

void BuildHealthBar(bl::TemplateStore& store, Enemy_Base& enemy, float modelHeight, float numberSeconds) {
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
  // The damage number alone, where the health number would be: bold, warm, readable on every ground.
  comboRect.sizeDelta = {220, 56};
  comboRect.anchoredPosition = {0, 8};
  auto& combo = comboObject.AddComponent<bl::Text>();
  combo.fontSize = 50;
  combo.bold = true;
  combo.color = {1, 0.5f, 0.2f, 1};
  comboObject.SetActive(false);
  auto& bar = barObject.AddComponent<HealthBar_Numeric>();
  bar.healthTxt = &health;
  bar.comboTxt = &combo;
  bar.maxComboTime = numberSeconds;
  bar.showHealth = false;  // one number a monster: the damage it is taking (the HUD totals the health)
  enemy.healthBarNumeric = &bar;
}

// The picture the menu, the HUD and the end pages show for this kind: its shape, eyes and body
// colour, with the model's darker limb colour for the accents.
bl::TextureId MonsterPortrait(const std::string& name, const MonsterKind& kind) {
  MonsterPortraitStyle style;
  style.body = kind.look.body;
  style.accent = {kind.look.body.r * 0.5f, kind.look.body.g * 0.5f, kind.look.body.b * 0.5f, 1};
  style.shape = kind.portrait;
  style.eyes = kind.portraitEyes;
  style.teeth = kind.portraitTeeth;
  return MakeMonsterPortrait("monster_portrait_" + name, style);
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
  sparks.burst = particles::HitSparks(body);
  flash.sparks = {&sparks};
  player.receivers = {&flash};
  enemy.feedbackEffects = &player;

  auto& chunks = Effect(store, root, "Death Burst", centre);
  chunks.burst = particles::DeathChunks(body);
  auto& puff = Effect(store, root, "Death Puff", centre);
  puff.burst = particles::DeathPuff();
  auto& split = Effect(store, root, "Split Puff", centre);
  split.burst = particles::SplitPuff(body);

  // Every copy arrives in a kick of dust: at the first spawn point, anywhere later, or out of a
  // split.
  auto& dust = Effect(store, root, "Entry Dust", {0, 0.1f, 0});
  dust.burst = particles::EntryDust();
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

void BuildMonster(bl::Engine& engine, bl::GameObject& root, const MonsterKind& kind, const MonsterTuning& numbers,
                  float numberSeconds) {
  bl::TemplateStore& store = engine.Templates();
  root.SetTag(std::string(Tags::Enemy));
  root.SetLayer(layers::Enemy);
  root.transform().SetLocalScale(bl::Vec3(numbers.size));
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(5 * numbers.size);
  body.SetUseGravity(false);  // it never leaves the ground: its height is frozen
  auto& capsule = root.AddComponent<bl::CapsuleCollider>();
  capsule.SetCenter({0, kModelHeight / 2, 0});
  capsule.SetRadius(0.45f);
  capsule.SetHeight(kModelHeight);

  auto& enemy = root.AddComponent<EnemyController>();
  enemy.maxHealth = numbers.maxHealth;
  enemy.damageAmount = numbers.damageAmount;
  enemy.coinReward = numbers.reward;
  enemy.stunCount = numbers.stunCount;
  enemy.stunTimeMax = numbers.stunTimeMax;
  enemy.movementSpeedFactor = numbers.movementSpeedFactor;
  enemy.chaseSpeedFactor = numbers.chaseSpeedFactor;
  enemy.chaseMinTime = numbers.chaseMinTime;
  enemy.chaseMaxTime = numbers.chaseMaxTime;
  enemy.rageTime = numbers.rageTime;
  enemy.monsterImage = MonsterPortrait(root.name(), kind);

  bl::GameObject& model = store.CreateChild(root, "Model");
  model.AddComponent<bl::Animator>().SetController(MonsterGraph());
  const MonsterModel built = BuildMonsterModel(model, kind.look);
  if (const bl::CharacterRig* rig = model.GetComponent<bl::CharacterRig>())
    model.AddComponent<bl::FigureShadow>().centre = rig->bone(bl::RigBone::Body);
  enemy.animation = &model.AddComponent<CharacterAnimatorController>();

  BuildHealthBar(store, enemy, built.height, numberSeconds);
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
  AddItemDrops(store, enemy, numbers.dropItemChance);
  BuildEntryCamera(store, enemy, model, built.height, numbers.size);

  // A template is stored the moment it is created, so a child kind found here is either built
  // now or already in the store.
  for (const std::string& child : numbers.childs)
    if (bl::GameObject* t = store.Find(child))
      if (auto* e = t->GetComponent<Enemy_Base>()) enemy.childs.emplace_back(e);
  if (!enemy.childs.empty()) enemy.objectsForDeactivate = {&model};
}

// Coins spring up and rain back around the kill, with a quick glitter at their centre.
void BuildCoinsEffect(bl::TemplateStore& store, bl::GameObject& root) {
  auto& coins = root.AddComponent<bl::ParticleEffect>();
  coins.burst = particles::Coins();
  coins.playOnEnable = true;
  auto& glitter = store.CreateChild(root, "Glitter").AddComponent<bl::ParticleEffect>();
  glitter.burst = particles::CoinGlitter();
  glitter.playOnEnable = true;
  root.AddComponent<destroyMe>().deathtimer = 1.5f;
}

// The swing of the poses falls as the kinds grow: the runner scampers, the golem lumbers.
const MonsterKind kKinds[] = {
    {.name = "Monster_Grunt",
     .look = {.build = MonsterBuild::Round, .body = {0.42f, 0.84f, 0.28f, 1}, .eyes = {1, 0.95f, 0.4f, 1}, .motion = 1.f},
     .breathsPerSecond = 0.9f, .breathAmount = 0.06f,
     .portrait = MonsterShape::Round, .portraitEyes = 2, .portraitTeeth = true},
    {.name = "Monster_Runner",
     .look = {.build = MonsterBuild::Lean, .body = {0.15f, 0.76f, 0.86f, 1}, .eyes = {1, 0.88f, 0.3f, 1}, .motion = 1.2f},
     .breathsPerSecond = 1.3f, .breathAmount = 0.06f,
     .portrait = MonsterShape::Round, .portraitEyes = 1, .portraitTeeth = false},
    {.name = "Monster_Splitter",
     .look = {.build = MonsterBuild::Spiky, .body = {0.97f, 0.52f, 0.12f, 1}, .eyes = {0.92f, 1, 0.55f, 1}, .motion = 1.f},
     .breathsPerSecond = 1.f, .breathAmount = 0.07f,
     .portrait = MonsterShape::Spiky, .portraitEyes = 3, .portraitTeeth = true},
    {.name = "Monster_Brute",
     .look = {.build = MonsterBuild::Horned, .body = {0.72f, 0.1f, 0.18f, 1}, .eyes = {1, 0.9f, 0.25f, 1}, .motion = 0.9f},
     .breathsPerSecond = 0.7f, .breathAmount = 0.05f,
     .portrait = MonsterShape::Horned, .portraitEyes = 2, .portraitTeeth = true},
    {.name = "Monster_Golem",
     .look = {.build = MonsterBuild::Blocky, .body = {0.45f, 0.5f, 0.58f, 1}, .eyes = {1, 0.62f, 0.15f, 1}, .motion = 0.75f},
     .breathsPerSecond = 0.45f, .breathAmount = 0.035f,
     .portrait = MonsterShape::Square, .portraitEyes = 2, .portraitTeeth = false},
};

}  // namespace

const std::vector<std::string>& MonsterKindNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const MonsterKind& kind : kKinds) list.emplace_back(kind.name);
    return list;
  }();
  return names;
}

void RegisterMonsterTemplates(bl::Engine& engine, const Tuning& tuning) {
  bl::TextureLibrary::Store().Add(PathArrows());
  bl::TemplateStore& store = engine.Templates();
  store.Register(kCoinsEffect, [&store](bl::GameObject& root) { BuildCoinsEffect(store, root); });
  HealthBar_Numeric::maxShownAtOnce = tuning.feedback.damageNumbersShown;
  // A kind without tuning (its entry was refused) is left out: the catalogue then names it.
  for (const MonsterKind& kind : kKinds)
    if (const MonsterTuning* numbers = tuning.Monster(kind.name))
      store.Register(kind.name, [&engine, &kind, numbers = *numbers, seconds = tuning.feedback.damageNumberSeconds](bl::GameObject& root) {
        BuildMonster(engine, root, kind, numbers, seconds);
      });
}

}  // namespace content
