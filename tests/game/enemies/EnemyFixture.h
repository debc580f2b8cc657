#pragma once
// A small battlefield for monster tests: the game's layer rules, a save store, a level scene with
// the battle manager (battle running) and the monsters' parent at the origin, and helpers for
// monster templates, walls, a player and power-up templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/PhysicsLayers.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/Tags.h"
#include "game/flow/GameManager.h"
#include "game/weapons/Item_Gun.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "tests/game/GameFixture.h"

namespace gametest {

class TestItem final : public Item_Base {
  BL_COMPONENT(TestItem)

 public:
  void EffectTick() override {}
};

class TestGun final : public Guns_Base {
  BL_COMPONENT(TestGun)
};

struct MonsterSpec {
  int maxHealth = 100;
  int damageAmount = 10;
  int stunCount = 1;  // 1: a monster of 100 health never stuns
  float stunTimeMax = 0.5f;
  float movementSpeedFactor = 10;
  float chaseSpeedFactor = 3;
  float rageTime = 1;
  float chaseTime = 2;  // both bounds
  bool body = true;     // rigid body and capsule (radius 0.5, height 2)
  bool model = true;    // a model child with an animator and the wrapper
  bool anchor = true;   // a path anchor and a material
  int rayStarts = 1;
};

class EnemyTest : public GameTest {
 protected:
  EnemyTest() {
    content::ApplyPhysicsLayers(*engine);
    save = &MakeSaveStore();
    engine->RegisterScene("Battle", [](bl::Scene& scene) {
      bl::GameObject& parent = scene.CreateObject("Monsters");
      bl::GameObject& tutorialObject = scene.CreateObject("Tutorial");
      auto& tutorial = tutorialObject.AddComponent<TutorialManager>();
      tutorialObject.SetActive(false);
      auto& game = scene.CreateObject("Game Manager").AddComponent<GameManager>();
      game.enemiesParent = &parent;
      game.tutorial = &tutorial;
    });
  }

  // Loads the level scene with `spawnList` as its monsters (none spawned by the timer: it is
  // never started) and starts the battle.
  GameManager& LoadBattle(std::vector<Enemy_Base*> spawnList = {}) {
    const int count = static_cast<int>(spawnList.size());
    MakeCatalogue({MakeLevel("Battle", std::move(spawnList), count)});
    level = engine->LoadScene("Battle");
    game = GameManager::instance.Get();
    game->GameStarted = true;
    return *game;
  }

  Enemy_Base& MakeMonster(const std::string& name, const MonsterSpec& spec = {},
                          std::initializer_list<Enemy_Base*> childs = {}) {
    bl::TemplateStore& store = engine->Templates();
    bl::GameObject& root = store.Create(name);
    root.SetTag(std::string(Tags::Enemy));
    if (spec.body) {
      auto& rb = root.AddComponent<bl::Rigidbody>();
      rb.SetUseGravity(false);
      auto& capsule = root.AddComponent<bl::CapsuleCollider>();
      capsule.SetCenter({0, 1, 0});
      capsule.SetRadius(0.5f);
      capsule.SetHeight(2);
    }
    auto& enemy = root.AddComponent<EnemyController>();
    enemy.maxHealth = spec.maxHealth;
    enemy.damageAmount = spec.damageAmount;
    enemy.stunCount = spec.stunCount;
    enemy.stunTimeMax = spec.stunTimeMax;
    enemy.movementSpeedFactor = spec.movementSpeedFactor;
    enemy.chaseSpeedFactor = spec.chaseSpeedFactor;
    enemy.rageTime = spec.rageTime;
    enemy.chaseMinTime = enemy.chaseMaxTime = spec.chaseTime;
    if (spec.model) {
      bl::GameObject& model = store.CreateChild(root, "Model");
      model.AddComponent<bl::Animator>().SetController(bl::MakeCharacterGraph());
      enemy.animation = &model.AddComponent<CharacterAnimatorController>();
    }
    if (spec.anchor) {
      bl::GameObject& anchor = store.CreateChild(root, "Path Anchor");
      anchor.transform().SetLocalPosition({0, 0.1f, 0});
      enemy.pathRendererParent = &anchor;
      enemy.pathLineRendererMaterial = bl::Material::Create(name + " path");
      enemy.pathLineRendererWidth = 0.5f;
    }
    for (int i = 0; i < spec.rayStarts; ++i) {
      bl::GameObject& start = store.CreateChild(root, "Ray Start " + std::to_string(i));
      start.transform().SetLocalPosition({0, 0.5f, 0});
      enemy.raycastStartPoses.emplace_back(&start);
    }
    for (Enemy_Base* child : childs) enemy.childs.emplace_back(child);
    return enemy;
  }

  // A copy of `kind` under the monsters' parent at `at`, as the spawner makes it.
  Enemy_Base& Spawn(const Enemy_Base& kind, const bl::Vec3& at) {
    Enemy_Base* e = bl::Instantiate(kind, at, bl::IdentityRotation(), &game->enemiesParent->transform());
    EXPECT_NE(e, nullptr);
    return *e;
  }

  // A wall on layer 8 whose box collider spans `size` around `centre`; it joins the battle on
  // its first frame.
  Wall& MakeWall(const bl::Vec3& centre, const bl::Vec3& size, int health = 1000) {
    bl::GameObject& o = level->CreateObject("Wall");
    o.SetActive(false);
    o.SetLayer(content::layers::Wall);
    o.transform().SetPosition(centre);
    o.AddComponent<bl::BoxCollider>().SetSize(size);
    auto& wall = o.AddComponent<Wall>();
    wall.maxHealth = health;
    o.SetActive(true);
    return wall;
  }

  // A gunner on layer 12 with a body that monsters can touch; vulnerable after `invincible`
  // seconds (its own invincibility at creation).
  PlayerControl& MakePlayer(const bl::Vec3& at, float invincible = 0.05f) {
    bl::GameObject& o = level->CreateObject("Player");
    o.SetActive(false);
    o.SetLayer(content::layers::Player);
    o.transform().SetPosition(at);
    auto& rb = o.AddComponent<bl::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(20);
    rb.SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
    auto& capsule = o.AddComponent<bl::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.5f);
    auto& player = o.AddComponent<PlayerControl>();
    player.maxInvinsibleTime = invincible;
    o.SetActive(true);
    return player;
  }

  Item_Base& MakeItem(const std::string& name, Item_Base::ItemTypes type) {
    auto& item = engine->Templates().Create(name).AddComponent<TestItem>();
    item.type = type;
    return item;
  }
  Item_Gun& MakeGunItem(const std::string& name, GunTypes gunType) {
    bl::GameObject& root = engine->Templates().Create(name);
    auto& item = root.AddComponent<Item_Gun>();
    item.type = Item_Base::ItemTypes::Gun;
    auto& gun = engine->Templates().Create(name + " gun").AddComponent<TestGun>();
    gun.type = gunType;
    item.gun = &gun;
    return item;
  }

  // Runs frames while `keep()` holds, `limit` at most; returns the frames run.
  template <class Fn>
  int FramesWhile(Fn&& keep, int limit = 2000) {
    int n = 0;
    while (n < limit && keep()) {
      Frames(1);
      ++n;
    }
    return n;
  }

  static int Layer(const Enemy_Base& e) { return e.gameObject().layer(); }
  static bl::CapsuleCollider& Capsule(const Enemy_Base& e) { return *e.gameObject().GetComponent<bl::CapsuleCollider>(); }
  static bl::Rigidbody& Body(const Enemy_Base& e) { return *e.gameObject().GetComponent<bl::Rigidbody>(); }
  static int LinesOn(const Enemy_Base& e) {
    std::vector<bl::LineRenderer*> lines;
    e.pathRendererParent->GetComponents(lines);
    return static_cast<int>(lines.size());
  }

  SaveOrLoadManager* save = nullptr;
  bl::Scene* level = nullptr;
  GameManager* game = nullptr;
};

}  // namespace gametest
