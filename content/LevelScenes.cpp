// The level scenes, three battlefields on one skeleton (LevelLayout.h): a camera driven by the
// battle's virtual camera, a light, the ground, the monsters' parent (the centre of the spawn
// square), the first spawn point, the allies' parent, the dormant tutorial and the battle manager
// wired to them; the gunner, the breakable props, the dressing, the walls and the field allies.
// "Level01" is a green meadow, "Level02" a dry sand canyon, "Level03" snow.
#include <span>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/GameSprites.h"
#include "content/LevelLayout.h"
#include "content/PhysicsLayers.h"
#include "content/SoundClips.h"
#include "content/Skins.h"
#include "content/Sounds.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/feedback/Mox_CameraShack.h"
#include "game/feedback/Mox_Vibration.h"
#include "game/flow/BattleCameraFraming.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace content {

void RegisterMonsterTemplates(bl::Engine& engine, const Tuning& tuning);  // Monsters.cpp
void RegisterPropTemplates(bl::Engine& engine);                          // Props.cpp
void RegisterWallTemplates(bl::Engine& engine);                          // Walls.cpp
void RegisterGunTemplates(bl::Engine& engine, const Tuning& tuning);     // Guns.cpp
void RegisterPlayerTemplate(bl::Engine& engine, const Tuning& tuning);   // Player.cpp
void RegisterItemTemplates(bl::Engine& engine, const Tuning& tuning);    // Items.cpp
void RegisterAllyTemplates(bl::Engine& engine, const Tuning& tuning);    // Allies.cpp
void AddTutorialSteps(bl::Scene& scene, TutorialManager& tutorial, const BattleFeedback& feedback);  // Pages.cpp
void AddEndShotCamera(bl::Scene& scene, PlayerControl& player);     // Pages.cpp

namespace {

using M = bl::PrimitiveMesh;

// A flat mark on the ground: a path, a patch of other grass, sand or ice.
struct Patch {
  bl::PrimitiveMesh mesh;
  bl::Vec3 at;
  bl::Vec3 size;
  float yaw;
  bl::Color color;
};

// What makes one battlefield recognisable at a glance: its ground, light, wall line and dressing.
struct FieldLook {
  FieldStyle style;
  bl::Color ground;
  bl::Color surroundings;  // beyond the battlefield, where a wide screen's far corners reach
  bl::Color light;
  float lightIntensity;
  std::vector<Placed> walls;
  std::vector<Placed> props;
  std::vector<bl::Vec3> fieldAllies;
  std::vector<Patch> patches;
};

// Steep enough that a portrait screen sees only field, from just behind the gunner to past the
// monsters' entry; a landscape screen sees more of the field's sides.
constexpr bl::Vec3 kBattleCameraPosition{0, 18, -11.1f};
constexpr bl::Vec3 kBattleCameraTarget{0, 0, 1.5f};

// What the battle camera keeps on screen in every window shape: both ends of every wall with
// the allies on top, the gunner's base across the play area's south edge, the field allies, and
// the monsters' entry (its far side only between the top and the bottom: the spawn square is
// wider than any phone).
void AddBattleFraming(bl::Scene& scene, bl::GameObject& battleCamera, bl::Camera& camera, std::span<const bl::Vec3> allies) {
  auto& framing = battleCamera.AddComponent<BattleCameraFraming>();
  framing.fogCamera = &camera;
  framing.fogStartAtBase = camera.fogStart;
  framing.fogEndAtBase = camera.fogEnd;
  framing.baseDistance = glm::length(kBattleCameraTarget - kBattleCameraPosition);
  for (bl::GameObject* root : scene.roots())
    for (Wall_Base* wall : root->GetComponentsInChildren<Wall_Base>()) {
      const auto* box = wall->gameObject().GetComponent<bl::BoxCollider>();
      const float half = box ? box->size().x / 2 : 2.f;
      for (const float side : {-1.f, 1.f}) {
        const bl::Vec3 end = wall->transform().position() + wall->transform().right() * (half * side);
        framing.keep.push_back({end});
        framing.keep.push_back({end + bl::Vec3(0, 2.6f, 0)});  // an ally's head on the wall
      }
    }
  const float south = kPlayAreaSouth, halfWidth = PortraitHalfWidth(south) - kPlayAreaInset;
  for (const float side : {-1.f, 1.f}) framing.keep.push_back({{side * halfWidth, 0, south}});
  framing.keep.push_back({{0, 1.8f, kGunnerStart.z}});
  for (const bl::Vec3& ally : allies) framing.keep.push_back({ally + bl::Vec3(0, 1.8f, 0)});
  framing.keep.push_back({kFirstSpawn + bl::Vec3(0, 2.5f, 0), false});
  framing.keep.push_back({kMonstersCentre + bl::Vec3(0, 0, 10), false});
  framing.keep.push_back({kMonstersCentre, false});  // the middle of their side, kept by a short window too
}

// The key light comes from the upper left-front of the view, so shadows fall back and right.
constexpr bl::Vec3 kLightAngles{52, 32, 0};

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
    if (bl::GameObject* copy = bl::Instantiate(*player, kGunnerStart, bl::IdentityRotation())) {
      engine.MoveObjectToScene(*copy, scene);
      if (auto* control = copy->GetComponent<PlayerControl>()) AddEndShotCamera(scene, *control);
    }
}

bl::GameObject& Flat(bl::Scene& scene, bl::GameObject& parent, const std::string& name, bl::PrimitiveMesh shape,
                     const bl::Vec3& at, const bl::Vec3& size, float yaw, const bl::Color& color) {
  bl::GameObject& o = scene.CreateObject(name, &parent.transform());
  o.transform().SetPosition(at);
  o.transform().SetEulerAngles({0, yaw, 0});
  o.transform().SetLocalScale(size);
  auto& mesh = o.AddComponent<bl::MeshRenderer>();
  mesh.mesh = shape;
  mesh.castShadows = false;
  mesh.SetMaterial(bl::Material::Create(name, color));
  return o;
}

// The battlefield's ground, the darker land around it (a wide screen sees past the field's sides
// at its far corners) and the marks on it.
void AddGround(bl::Scene& scene, const FieldLook& look) {
  bl::GameObject& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition(kFieldCentre);
  ground.transform().SetLocalScale({kFieldSize / 10, 1, kFieldSize / 10});
  auto& groundMesh = ground.AddComponent<bl::MeshRenderer>();
  groundMesh.mesh = bl::PrimitiveMesh::Plane;
  groundMesh.castShadows = false;
  groundMesh.SetMaterial(bl::Material::Create("Ground", look.ground));
  AddGroundCollider(ground);

  bl::GameObject& marks = scene.CreateObject("Ground Marks");
  Flat(scene, marks, "Surroundings", bl::PrimitiveMesh::Plane, kFieldCentre + bl::Vec3(0, -0.05f, 0),
       {kFieldSize / 2, 1, kFieldSize / 2}, 0, look.surroundings);
  int i = 0;
  for (const Patch& p : look.patches)
    Flat(scene, marks, "Mark " + std::to_string(i++), p.mesh, p.at, p.size, p.yaw, p.color);
}

// Invisible sides on the default layer, which the gunner and the allies meet and the monsters do
// not: whoever the player steers stays on a portrait screen, and monsters come and go freely.
void AddPlayArea(bl::Scene& scene) {
  bl::GameObject& area = scene.CreateObject("Play Area");
  constexpr float kThick = 2;
  auto side = [&](const char* name, const bl::Vec3& from, const bl::Vec3& to, const bl::Vec3& outward) {
    const bl::Vec3 along = to - from;
    bl::GameObject& o = scene.CreateObject(name, &area.transform());
    o.transform().SetPosition((from + to) * 0.5f + outward * (kThick / 2) + bl::Vec3(0, 1.5f, 0));
    o.transform().SetRotation(bl::LookRotation(glm::normalize(along)));
    o.AddComponent<bl::BoxCollider>().SetSize({kThick, 3, glm::length(along) + 2 * kThick});
  };
  const float s = kPlayAreaSouth, n = kPlayAreaNorth;
  const float ws = PortraitHalfWidth(s) - kPlayAreaInset, wn = PortraitHalfWidth(n) - kPlayAreaInset;
  const bl::Vec3 slope = glm::normalize(bl::Vec3(wn - ws, 0, n - s));
  side("West Side", {-ws, 0, s}, {-wn, 0, n}, {-slope.z, 0, -slope.x});
  side("East Side", {ws, 0, s}, {wn, 0, n}, {slope.z, 0, -slope.x});
  side("South Side", {-ws, 0, s}, {ws, 0, s}, {0, 0, -1});
  side("North Side", {-wn, 0, n}, {wn, 0, n}, {0, 0, 1});
}

// Beyond the portrait view's sides, where only a wide screen looks: a wood of round trees on the
// meadow, cacti in the canyon, snowy pines on the snow field, so a landscape view is dressed to its
// edges. Meshes only, at fixed spots, two rows each side.
void AddOuterLandmarks(bl::Scene& scene, FieldStyle style) {
  bl::GameObject& parent = scene.CreateObject("Landmarks");
  struct Part {
    bl::PrimitiveMesh mesh;
    bl::Vec3 at, size;
    int color;
  };
  std::vector<Part> parts;
  std::vector<bl::Color> colors;
  switch (style) {
    case FieldStyle::Meadow:
      colors = {{0.45f, 0.3f, 0.18f, 1}, {0.25f, 0.5f, 0.22f, 1}, {0.32f, 0.58f, 0.26f, 1}};
      parts = {{M::Cylinder, {0, 0.7f, 0}, {0.35f, 0.7f, 0.35f}, 0},
               {M::Sphere, {0, 2, 0}, {2, 1.8f, 2}, 1},
               {M::Sphere, {0.4f, 2.7f, 0.2f}, {1.2f, 1.1f, 1.2f}, 2}};
      break;
    case FieldStyle::Canyon:
      colors = {{0.36f, 0.55f, 0.3f, 1}, {0.42f, 0.62f, 0.34f, 1}};
      parts = {{M::Capsule, {0, 1.2f, 0}, {0.55f, 1.3f, 0.55f}, 0},
               {M::Capsule, {0.45f, 1.5f, 0}, {0.3f, 0.55f, 0.3f}, 1},
               {M::Capsule, {-0.42f, 1.2f, 0}, {0.28f, 0.5f, 0.28f}, 1}};
      break;
    case FieldStyle::Snow:
      colors = {{0.4f, 0.3f, 0.22f, 1}, {0.2f, 0.4f, 0.3f, 1}, {0.95f, 0.97f, 1, 1}};
      parts = {{M::Cylinder, {0, 0.4f, 0}, {0.3f, 0.4f, 0.3f}, 0},
               {M::Cone, {0, 0.7f, 0}, {1.8f, 1.6f, 1.8f}, 1},
               {M::Cone, {0, 1.7f, 0}, {1.3f, 1.4f, 1.3f}, 1},
               {M::Cone, {0, 2.55f, 0}, {0.7f, 0.75f, 0.7f}, 2}};
      break;
  }
  std::vector<std::shared_ptr<bl::Material>> materials;
  for (size_t c = 0; c < colors.size(); ++c)
    materials.push_back(bl::Material::Create("Landmark " + std::to_string(c), colors[c]));
  constexpr int kPerRow = 6;
  int n = 0;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kPerRow; ++i)
      for (const float side : {-1.f, 1.f}) {
        const float z = -8 + 36 * (static_cast<float>(i) + 0.25f + 0.5f * static_cast<float>(row)) / kPerRow;
        const float out = 3.5f + 5.5f * static_cast<float>(row) + static_cast<float>((i * 7 + row * 3) % 4);
        bl::GameObject& thing = scene.CreateObject("Landmark " + std::to_string(n++), &parent.transform());
        thing.transform().SetPosition({side * (PortraitHalfWidth(z) + out), 0, z});
        thing.transform().SetEulerAngles({0, 47.f * static_cast<float>(n), 0});
        thing.transform().SetLocalScale(bl::Vec3(0.85f + 0.1f * static_cast<float>((i + row) % 4)));
        int k = 0;
        for (const Part& part : parts) {
          bl::GameObject& mesh = scene.CreateObject("Part " + std::to_string(k++), &thing.transform());
          mesh.transform().SetLocalPosition(part.at);
          mesh.transform().SetLocalScale(part.size);
          auto& renderer = mesh.AddComponent<bl::MeshRenderer>();
          renderer.mesh = part.mesh;
          renderer.SetMaterial(materials[static_cast<size_t>(part.color)]);
        }
      }
}

void BuildLevel(bl::Scene& scene, const FieldLook& look, const BattleFeedback& feedback) {
  bl::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition(kBattleCameraPosition);
  cameraObject.transform().LookAt(kBattleCameraTarget);
  auto& camera = cameraObject.AddComponent<bl::Camera>();
  camera.depth = 1;
  camera.clearColor = look.surroundings;
  // The far field melts into the land around it, and the corners darken a little so the eye
  // stays on the walls and the gunner.
  camera.fogEnabled = true;
  camera.fogStart = 30;
  camera.fogEnd = 80;
  camera.vignetteEnabled = true;
  camera.vignetteStrength = 0.3f;
  cameraObject.AddComponent<bl::CameraBrain>();

  bl::GameObject& lightObject = scene.CreateObject("Directional Light");
  lightObject.transform().SetEulerAngles(kLightAngles);
  auto& light = lightObject.AddComponent<bl::Light>();
  light.color = look.light;
  light.intensity = look.lightIntensity;

  AddGround(scene, look);
  AddPlayArea(scene);

  bl::GameObject& battleCamera = scene.CreateObject("Battle Camera");
  battleCamera.transform().SetPosition(kBattleCameraPosition);
  battleCamera.transform().LookAt(kBattleCameraTarget);
  auto& battleVirtualCamera = battleCamera.AddComponent<bl::VirtualCamera>();
  battleVirtualCamera.priority = 10;
  AddCameraShaker(battleCamera);

  bl::GameObject& monsters = scene.CreateObject("Monsters");
  monsters.transform().SetPosition(kMonstersCentre);
  bl::GameObject& firstSpawn = scene.CreateObject("First Spawn Point");
  firstSpawn.transform().SetPosition(kFirstSpawn);
  firstSpawn.transform().SetLocalEulerAngles({0, 180, 0});
  bl::GameObject& wallDummies = scene.CreateObject("Wall Dummies");

  bl::GameObject& tutorialObject = scene.CreateObject("Tutorial");
  auto& tutorial = tutorialObject.AddComponent<TutorialManager>();
  AddTutorialSteps(scene, tutorial, feedback);
  tutorialObject.SetActive(false);  // the battle wakes it while the tutorial is due

  auto& game = scene.CreateObject("Game Manager").AddComponent<GameManager>();
  game.enemiesParent = &monsters;
  game.firstEnemySpawnPoint = &firstSpawn;
  game.wallDummiesParent = &wallDummies;
  game.mainCamera = &camera;
  game.MainVirtualCamera = &battleVirtualCamera;
  game.tutorial = &tutorial;

  AddPlayer(scene);
  PlaceProps(scene, look.props);
  PlaceEnvironment(scene, look.style);
  AddOuterLandmarks(scene, look.style);

  PlaceWalls(scene, look.walls);
  PlaceFieldAllies(scene, look.fieldAllies);
  AddBattleFraming(scene, battleCamera, camera, look.fieldAllies);
  AddBattleAmbience(scene, feedback);
}

// Green meadow: a line of palisade, stone, palisade, the ends a little forward; a dirt track from the north to the
// stone wall and a worn patch where the gunner stands.
FieldLook Meadow() {
  const bl::Color track{0.5f, 0.45f, 0.3f, 1};
  const bl::Color lush{0.42f, 0.64f, 0.33f, 1};
  return {.style = FieldStyle::Meadow,
          .ground = {0.38f, 0.57f, 0.31f, 1},
          .surroundings = {0.27f, 0.42f, 0.24f, 1},
          .light = {1, 0.95f, 0.86f, 1},
          .lightIntensity = 1.f,
          .walls = {{"Wall_Wood", {-4.45f, 0, 0.6f}, 8}, {"Wall_Stone", {0, 0, 0}}, {"Wall_Wood", {4.45f, 0, 0.6f}, -8}},
          .props = {{"Prop_Barrel", {-5, 0, 5}},
           {"Prop_Crate", {1.5f, 0, 6}, 20},
           {"Prop_Barrel", {7, 0, 9}},
           {"Prop_Crate", {-8, 0, 12}, -15},
           {"Prop_Crate", {-2.5f, 0, 15}, 40}},
          .fieldAllies = {{-3.5f, 0, -5}, {3.5f, 0, -5}},
          .patches = {{M::Box, {0, 0.01f, 14}, {2.4f, 0.01f, 20}, 4, track},
           {M::Cylinder, {0, 0.01f, -8}, {5.5f, 0.005f, 4.5f}, 0, track},
           {M::Box, {0, 0.012f, -2.5f}, {1.6f, 0.01f, 6}, 0, track},
           {M::Cylinder, {-6, 0.008f, 10}, {7, 0.005f, 5}, 20, lush},
           {M::Cylinder, {6.5f, 0.008f, 18}, {8, 0.005f, 5}, -30, lush},
           {M::Cylinder, {4, 0.008f, -6}, {5, 0.005f, 3}, 10, lush}}};
}

// Dry sand canyon: clay ridges along both sides, a wall line pushed forward in the middle, cracked
// dry patches and a strip of darker sand where a river once ran.
FieldLook Canyon() {
  const bl::Color dry{0.66f, 0.55f, 0.38f, 1};
  const bl::Color riverbed{0.58f, 0.47f, 0.33f, 1};
  return {.style = FieldStyle::Canyon,
          .ground = {0.78f, 0.66f, 0.46f, 1},
          .surroundings = {0.6f, 0.42f, 0.3f, 1},
          .light = {1, 0.88f, 0.72f, 1},
          .lightIntensity = 1.05f,
          .walls = {{"Wall_Wood", {-4.15f, 0, 0.4f}, 18}, {"Wall_Stone", {0, 0, 0.8f}}, {"Wall_Wood", {4.15f, 0, 0.4f}, -18}},
          .props = {{"Prop_Crate", {-4, 0, 6}, 10},
           {"Prop_Crate", {-3.1f, 0, 6.4f}, -25},
           {"Prop_Barrel", {5.5f, 0, 7}},
           {"Prop_Barrel", {6.2f, 0, 7.8f}},
           {"Prop_Crate", {2, 0, 14}, 30},
           {"Prop_Barrel", {-7, 0, 16}}},
          .fieldAllies = {{-5.5f, 0, -3.5f}, {5.5f, 0, -3.5f}},
          .patches = {{M::Box, {1, 0.01f, 12}, {4, 0.01f, 40}, -8, riverbed},
           {M::Cylinder, {0, 0.012f, -8}, {5, 0.005f, 4}, 0, dry},
           {M::Cylinder, {-5, 0.014f, 14}, {4, 0.005f, 2.5f}, 35, dry},
           {M::Cylinder, {6, 0.014f, 3}, {3.5f, 0.005f, 2}, -20, dry},
           {M::Cylinder, {-3, 0.014f, 22}, {5, 0.005f, 2.5f}, 10, dry}}};
}

// Snow: four short walls bent back at the ends, ice sheets on the field and a trodden trail of
// grey-blue snow from the north.
FieldLook Snow() {
  const bl::Color ice{0.66f, 0.82f, 0.93f, 1};
  const bl::Color trodden{0.74f, 0.78f, 0.86f, 1};
  return {.style = FieldStyle::Snow,
          .ground = {0.8f, 0.85f, 0.92f, 1},
          .surroundings = {0.74f, 0.8f, 0.88f, 1},
          .light = {0.9f, 0.95f, 1, 1},
          .lightIntensity = 0.95f,
          .walls = {{"Wall_Wood", {-5.05f, 0, 2}, 34},
           {"Wall_Stone", {-1.9f, 0, 0.2f}},
           {"Wall_Wood", {2.45f, 0, 0}},
           {"Wall_Wood", {5.15f, 0, 1.8f}, -36}},
          .props = {{"Prop_Barrel", {-3, 0, 5}},
           {"Prop_Crate", {4, 0, 6.5f}, -10},
           {"Prop_Barrel", {-7.5f, 0, 9}},
           {"Prop_Crate", {6, 0, 13}, 35},
           {"Prop_Barrel", {0.5f, 0, 17}}},
          .fieldAllies = {{-2.5f, 0, -4.5f}, {4.2f, 0, -4.5f}},
          .patches = {{M::Box, {-0.8f, 0.01f, 14}, {2, 0.01f, 22}, -6, trodden},
           {M::Cylinder, {0, 0.012f, -8}, {5, 0.005f, 4}, 0, trodden},
           {M::Cylinder, {5.5f, 0.014f, 10}, {6, 0.005f, 3.5f}, 25, ice},
           {M::Cylinder, {-6, 0.014f, 19}, {7, 0.005f, 3}, -15, ice},
           {M::Cylinder, {-4.5f, 0.014f, -6.5f}, {3, 0.005f, 2}, 0, ice}}};
}

}  // namespace

void RegisterTemplatesAndLevels(bl::Engine& engine) { RegisterTemplatesAndLevels(engine, ShippedTuning()); }

void RegisterTemplatesAndLevels(bl::Engine& engine, const Tuning& tuning) {
  RegisterGameSprites();
  RegisterSoundClips();
  ApplyPhysicsLayers(engine);
  RegisterMonsterTemplates(engine, tuning);
  RegisterPropTemplates(engine);
  RegisterWallTemplates(engine);
  RegisterGunTemplates(engine, tuning);
  RegisterPlayerTemplate(engine, tuning);
  RegisterItemTemplates(engine, tuning);
  RegisterAllyTemplates(engine, tuning);
  RegisterCharacterTemplates(engine);
  Mox_Vibration::hitMs = tuning.feedback.hitVibrationMs;
  Mox_Vibration::fallPattern = {0, tuning.feedback.fallVibrationMs, tuning.feedback.fallPauseMs,
                                tuning.feedback.fallSecondVibrationMs};
  const BattleFeedback feedback = tuning.feedback;
  engine.RegisterScene("Level01", [feedback](bl::Scene& scene) { BuildLevel(scene, Meadow(), feedback); });
  engine.RegisterScene("Level02", [feedback](bl::Scene& scene) { BuildLevel(scene, Canyon(), feedback); });
  engine.RegisterScene("Level03", [feedback](bl::Scene& scene) { BuildLevel(scene, Snow(), feedback); });
}

}  // namespace content
