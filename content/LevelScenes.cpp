// The level scenes: a camera driven by the battle's virtual camera, a light, the ground, the
// monsters' parent (the centre of the spawn square), the first spawn point, the allies' parent,
// the dormant tutorial and the battle manager wired to them; the gunner, props, walls and two
// field allies.
#include <string>

#include "content/Content.h"
#include "content/PhysicsLayers.h"
#include "content/Skins.h"
#include "content/Sounds.h"
#include "game/defenders/PlayerControl.h"
#include "game/feedback/Mox_CameraShack.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "platform/anim/CharacterRig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace content {

void RegisterMonsterTemplates(bl::Engine& engine);  // Monsters.cpp
void RegisterPropTemplates(bl::Engine& engine);     // Props.cpp
void PlaceProps(bl::Scene& scene);
void RegisterWallTemplates(bl::Engine& engine);  // Walls.cpp
void PlaceWalls(bl::Scene& scene);
void RegisterGunTemplates(bl::Engine& engine);    // Guns.cpp
void RegisterPlayerTemplate(bl::Engine& engine);  // Player.cpp
void RegisterItemTemplates(bl::Engine& engine);   // Items.cpp
void RegisterAllyTemplates(bl::Engine& engine);   // Allies.cpp
void PlaceFieldAllies(bl::Scene& scene);
void PlaceEnvironment(bl::Scene& scene);  // Environment.cpp
void AddTutorialSteps(bl::Scene& scene, TutorialManager& tutorial);  // Pages.cpp
void AddEndShotCamera(bl::Scene& scene, PlayerControl& player);     // Pages.cpp

namespace {

struct LevelLook {
  bl::Color ground;
  bl::Color light;
};

// Steep enough that a portrait screen sees only field, from just behind the gunner to past the
// monsters' entry; a landscape screen sees more of the field's sides.
constexpr bl::Vec3 kBattleCameraPosition{0, 18, -11.1f};
constexpr bl::Vec3 kBattleCameraTarget{0, 0, 1.5f};

// Past the ground's edge (a wide screen's far corners) the field fades into a darker grass.
bl::Color FieldSurroundings(const bl::Color& ground) {
  return {ground.r * 0.7f, ground.g * 0.7f, ground.b * 0.7f, 1};
}

// The main shaker rides on the battle's virtual camera: monsters slamming into walls shake it.
void AddCameraShaker(bl::GameObject& battleCamera) {
  battleCamera.AddComponent<Mox_CameraShack>().isMainCameraShake = true;
}

// The ground carries a thin box for whatever falls (fragments); monsters skip its layer.
void AddGroundCollider(bl::GameObject& ground) {
  auto& box = ground.AddComponent<bl::BoxCollider>();
  box.SetSize({10, 0.2f, 10});  // the plane's own 10 x 10, scaled with it
  box.SetCenter({0, -0.1f, 0});
}

// The gunner the monsters chase, behind the walls.
void AddPlayer(bl::Scene& scene) {
  bl::Engine& engine = bl::Engine::Current();
  if (bl::GameObject* player = engine.Templates().Find("Player"))
    if (bl::GameObject* copy = bl::Instantiate(*player, {0, 0, -8}, bl::IdentityRotation())) {
      engine.MoveObjectToScene(*copy, scene);
      if (auto* control = copy->GetComponent<PlayerControl>()) AddEndShotCamera(scene, *control);
    }
}

void BuildLevel(bl::Scene& scene, const LevelLook& look) {
  bl::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition(kBattleCameraPosition);
  cameraObject.transform().LookAt(kBattleCameraTarget);
  auto& camera = cameraObject.AddComponent<bl::Camera>();
  camera.depth = 1;
  camera.clearColor = FieldSurroundings(look.ground);
  cameraObject.AddComponent<bl::CameraBrain>();

  bl::GameObject& lightObject = scene.CreateObject("Directional Light");
  lightObject.transform().SetEulerAngles({50, -30, 0});
  lightObject.AddComponent<bl::Light>().color = look.light;

  bl::GameObject& ground = scene.CreateObject("Ground");
  ground.transform().SetLocalScale({8, 1, 8});
  auto& groundMesh = ground.AddComponent<bl::MeshRenderer>();
  groundMesh.mesh = bl::PrimitiveMesh::Plane;
  groundMesh.SetMaterial(bl::Material::Create("Ground", look.ground));
  AddGroundCollider(ground);

  bl::GameObject& battleCamera = scene.CreateObject("Battle Camera");
  battleCamera.transform().SetPosition(kBattleCameraPosition);
  battleCamera.transform().LookAt(kBattleCameraTarget);
  auto& battleVirtualCamera = battleCamera.AddComponent<bl::VirtualCamera>();
  battleVirtualCamera.priority = 10;
  AddCameraShaker(battleCamera);

  bl::GameObject& monsters = scene.CreateObject("Monsters");
  monsters.transform().SetPosition({0, 0, 12});
  bl::GameObject& firstSpawn = scene.CreateObject("First Spawn Point");
  firstSpawn.transform().SetPosition({0, 0, 22});
  firstSpawn.transform().SetLocalEulerAngles({0, 180, 0});
  bl::GameObject& wallDummies = scene.CreateObject("Wall Dummies");

  bl::GameObject& tutorialObject = scene.CreateObject("Tutorial");
  auto& tutorial = tutorialObject.AddComponent<TutorialManager>();
  AddTutorialSteps(scene, tutorial);
  tutorialObject.SetActive(false);  // the battle wakes it while the tutorial is due

  auto& game = scene.CreateObject("Game Manager").AddComponent<GameManager>();
  game.enemiesParent = &monsters;
  game.firstEnemySpawnPoint = &firstSpawn;
  game.wallDummiesParent = &wallDummies;
  game.mainCamera = &camera;
  game.MainVirtualCamera = &battleVirtualCamera;
  game.tutorial = &tutorial;

  AddPlayer(scene);
  PlaceProps(scene);
  PlaceEnvironment(scene);

  PlaceWalls(scene);
  PlaceFieldAllies(scene);
  AddBattleAmbience(scene);
}

}  // namespace

void RegisterTemplatesAndLevels(bl::Engine& engine) {
  ApplyPhysicsLayers(engine);
  RegisterMonsterTemplates(engine);
  RegisterPropTemplates(engine);
  RegisterWallTemplates(engine);
  RegisterGunTemplates(engine);
  RegisterPlayerTemplate(engine);
  RegisterItemTemplates(engine);
  RegisterAllyTemplates(engine);
  RegisterCharacterTemplates(engine);
  engine.RegisterScene("Level01", [](bl::Scene& scene) {
    BuildLevel(scene, {{0.36f, 0.55f, 0.3f, 1}, {1, 0.96f, 0.88f, 1}});
  });
  engine.RegisterScene("Level02", [](bl::Scene& scene) {
    BuildLevel(scene, {{0.62f, 0.52f, 0.36f, 1}, {1, 0.9f, 0.78f, 1}});
  });
}

}  // namespace content
