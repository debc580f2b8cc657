// Wall templates (a long stone wall with merlons, a shorter wooden palisade) and their placement in
// the level scenes. A wall stands on layer 8 (the layer the monsters' targeting ray sees) with its
// collider on its root, shows one of four damage stages (each lower, darker and more broken than
// the one before), a heap of rubble once broken, a world-space health
// bar on a child (a bar hides its own object) and stand points along its top for the allies, whom
// it places from the wall ally template. The broken piece also holds debris bodies tagged
// "WallDestructionCollision" on the default layer, one where each ally stands, which burst up when
// the wall breaks and knock the allies off.
#include <string>

#include "content/Content.h"
#include "content/LevelLayout.h"
#include "game/defenders/Wall.h"
#include "game/enemies/Tags.h"
#include "game/feedback/destroyMe.h"
#include "game/weapons/HealthBar_ScrollBar.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

constexpr int kWallLayer = 8;

enum class WallKind { Stone, Wood };

struct WallLook {
  WallKind kind;
  float width;
  float height;
  float depth;
  int health;
  bl::Color color;
  int standPoints;
};

bl::Color Shaded(const bl::Color& c, float shade) { return {c.r * shade, c.g * shade, c.b * shade, 1}; }

bl::GameObject& Block(bl::TemplateStore& store, bl::GameObject& parent, const std::string& name, const bl::Vec3& at,
                      const bl::Vec3& size, const std::shared_ptr<bl::Material>& material,
                      bl::PrimitiveMesh shape = bl::PrimitiveMesh::Box, const bl::Vec3& euler = bl::Vec3(0)) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.SetLayer(kWallLayer);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles(euler);
  o.transform().SetLocalScale(size);
  auto& mesh = o.AddComponent<bl::MeshRenderer>();
  mesh.mesh = shape;
  mesh.SetMaterial(material);
  return o;
}

// A stone wall: a plinth, the body and a row of merlons along the top. Each later stage stands
// lower and darker, has lost more merlons and shows more cracks on the face the camera sees.
void BuildStoneStage(bl::TemplateStore& store, bl::GameObject& stage, const WallLook& look, int i,
                     const std::string& prefix) {
  const float shade = 1.f - 0.14f * static_cast<float>(i);
  const float h = look.height * (1.f - 0.15f * static_cast<float>(i));
  auto body = bl::Material::Create(prefix + " body", Shaded(look.color, shade));
  auto dark = bl::Material::Create(prefix + " plinth", Shaded(look.color, shade * 0.78f));
  Block(store, stage, "Plinth", {0, 0.16f, 0}, {look.width + 0.18f, 0.32f, look.depth + 0.18f}, dark);
  Block(store, stage, "Body", {0, h / 2, 0}, {look.width, h, look.depth}, body);
  constexpr int kMerlons = 4;
  // Which merlons each stage has lost: none, then the third, then also the first, then all but one.
  constexpr bool kLost[4][kMerlons] = {
      {false, false, false, false}, {false, false, true, false}, {true, false, true, false}, {true, false, true, true}};
  for (int m = 0; m < kMerlons; ++m) {
    if (kLost[i][m]) continue;
    const float x = look.width * ((static_cast<float>(m) + 0.5f) / kMerlons - 0.5f);
    Block(store, stage, "Merlon " + std::to_string(m), {x, h + 0.18f, 0}, {look.width / (kMerlons * 2.f), 0.36f, look.depth},
          body);
  }
  auto crack = bl::Material::Create(prefix + " crack", Shaded(look.color, 0.3f));
  for (int c = 0; c < i; ++c) {
    const float x = look.width * (-0.3f + 0.27f * static_cast<float>(c));
    Block(store, stage, "Crack " + std::to_string(c), {x, h * 0.55f, -look.depth / 2 - 0.01f}, {0.09f, h * 0.55f, 0.04f},
          crack, bl::PrimitiveMesh::Box, {0, 0, c % 2 ? 24.f : -18.f});
  }
}

// A wooden palisade: a row of upright logs with pointed tips, held by two cross beams on the face
// the camera sees. Each later stage is darker and has more logs snapped short.
void BuildWoodStage(bl::TemplateStore& store, bl::GameObject& stage, const WallLook& look, int i,
                    const std::string& prefix) {
  const float shade = 1.f - 0.13f * static_cast<float>(i);
  auto logs = bl::Material::Create(prefix + " logs", Shaded(look.color, shade));
  auto beams = bl::Material::Create(prefix + " beams", Shaded(look.color, shade * 0.72f));
  const int count = static_cast<int>(look.width / 0.5f + 0.5f);
  const float step = look.width / static_cast<float>(count);
  const float radius = step * 0.5f;
  for (int j = 0; j < count; ++j) {
    // A fixed pattern of heights, and of logs snapped at each stage (more with every stage).
    const float tall = look.height * (0.9f + 0.1f * static_cast<float>((j * 7) % 3) / 2.f);
    const bool snapped = ((j * 5 + 3) % count) < i * count / 4;
    const float h = snapped ? tall * (0.45f + 0.1f * static_cast<float>(j % 3)) : tall * (1.f - 0.06f * static_cast<float>(i));
    const float x = -look.width / 2 + step * (static_cast<float>(j) + 0.5f);
    Block(store, stage, "Log " + std::to_string(j), {x, h / 2, 0}, {radius * 2, h / 2, radius * 2}, logs,
          bl::PrimitiveMesh::Cylinder);
    if (!snapped)
      Block(store, stage, "Tip " + std::to_string(j), {x, h, 0}, {radius * 2, 0.35f, radius * 2}, logs,
            bl::PrimitiveMesh::Cone);
  }
  // The allies' walk behind the logs: from above it gives the palisade a wall's body.
  Block(store, stage, "Walk", {0, look.height * 0.4f, radius * 0.9f}, {look.width - 0.1f, look.height * 0.8f, radius * 1.6f},
        beams);
  for (int b = 0; b < 2; ++b)
    Block(store, stage, "Beam " + std::to_string(b), {0, look.height * (b ? 0.68f : 0.28f), -radius - 0.04f},
          {look.width + 0.1f, 0.16f, 0.1f}, beams);
}

bl::GameObject& UiChild(bl::TemplateStore& store, bl::GameObject& parent, const std::string& name) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.AddComponent<bl::RectTransform>();
  return o;
}

void BuildHealthBar(bl::TemplateStore& store, Wall& wall, float height) {
  bl::GameObject& barObject = UiChild(store, wall.gameObject(), "Health Bar");
  barObject.transform().SetLocalPosition({0, height + 1.2f, 0});
  barObject.GetComponent<bl::RectTransform>()->sizeDelta = {160, 18};
  auto& canvas = barObject.AddComponent<bl::Canvas>();
  canvas.renderMode = bl::CanvasRenderMode::WorldSpace;
  canvas.worldSizing = bl::WorldCanvasSizing::ScaleWithDistance;
  canvas.referenceDistance = 25;
  barObject.AddComponent<bl::Image>().color = {0.1f, 0.1f, 0.12f, 0.8f};
  auto& scroll = barObject.AddComponent<bl::ScrollBar>();
  scroll.interactable = false;
  bl::GameObject& handle = UiChild(store, barObject, "Fill");
  handle.GetComponent<bl::RectTransform>()->sizeDelta = {0, 0};  // the anchors alone give its span
  handle.AddComponent<bl::Image>().color = {0.35f, 0.85f, 0.4f, 1};
  scroll.handleRect = handle.GetComponent<bl::RectTransform>();
  scroll.SetSize(1);
  auto& bar = barObject.AddComponent<HealthBar_ScrollBar>();
  bar.slider = &scroll;
  barObject.SetActive(false);  // shown by the first hit
  wall.healthBar = &bar;
}

void BuildWall(bl::Engine& engine, bl::GameObject& root, const WallLook& look) {
  bl::TemplateStore& store = engine.Templates();
  root.SetLayer(kWallLayer);
  auto& wall = root.AddComponent<Wall>();
  wall.maxHealth = look.health;
  auto& box = root.AddComponent<bl::BoxCollider>();
  box.SetSize({look.width, look.height, look.depth});
  box.SetCenter({0, look.height / 2, 0});

  constexpr int kStages = 4;
  for (int i = 0; i < kStages; ++i) {
    bl::GameObject& stage = store.CreateChild(root, "Stage " + std::to_string(i));
    stage.SetLayer(kWallLayer);
    const std::string prefix = root.name() + " stage " + std::to_string(i);
    if (look.kind == WallKind::Stone) BuildStoneStage(store, stage, look, i, prefix);
    else BuildWoodStage(store, stage, look, i, prefix);
    stage.SetActive(i == 0);
    wall.wallsObj.emplace_back(&stage);
  }

  auto rubble = bl::Material::Create(root.name() + " rubble", {look.color.r * 0.45f, look.color.g * 0.45f,
                                                               look.color.b * 0.45f, 1});
  bl::GameObject& broken = store.CreateChild(root, "Broken");
  broken.SetLayer(kWallLayer);
  const float lumps[][3] = {{-0.35f, 0.5f, 0.9f}, {-0.1f, 0.35f, 0.6f}, {0.15f, 0.45f, 0.8f}, {0.38f, 0.3f, 0.55f}};
  for (int i = 0; i < 4; ++i) {
    const float* l = lumps[i];
    Block(store, broken, "Rubble " + std::to_string(i), {look.width * l[0], l[1] / 2, 0},
          {look.width * 0.22f, l[1], look.depth * l[2] * 1.4f}, rubble);
  }
  broken.SetActive(false);
  wall.destroyedWallObj = &broken;

  for (int i = 0; i < look.standPoints; ++i) {
    bl::GameObject& point = store.CreateChild(root, "Stand Point " + std::to_string(i));
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(look.standPoints);
    point.transform().SetLocalPosition({look.width * (t - 0.5f), look.height, 0});
    wall.dummyLocations.emplace_back(&point);
    // Debris bursting up where an ally stands, so the break knocks every ally off.
    bl::GameObject& chunk = Block(store, broken, "Debris " + std::to_string(i),
                                  {look.width * (t - 0.5f), look.height + 0.9f, 0}, bl::Vec3(0.45f), rubble);
    chunk.SetLayer(0);
    chunk.SetTag(std::string(Tags::WallDestructionCollision));
    chunk.AddComponent<bl::BoxCollider>();
    auto& body = chunk.AddComponent<bl::Rigidbody>();
    body.SetMass(3);
    body.SetVelocity({0, 3, 0});
    chunk.AddComponent<destroyMe>().deathtimer = 4;
  }
  if (bl::GameObject* ally = store.Find("WallAlly_Rifleman"))
    if (auto* t = ally->GetComponent<WallDummies_Base>()) wall.wallDummiesPref.emplace_back(t);

  BuildHealthBar(store, wall, look.height);
}

}  // namespace

const std::vector<std::string>& WallKindNames() {
  static const std::vector<std::string> names = {"Wall_Stone", "Wall_Wood"};
  return names;
}

// The health here is each kind's default; levels.json's "wallHealth" sets it for a data folder.
void RegisterWallTemplates(bl::Engine& engine) {
  bl::TemplateStore& store = engine.Templates();
  store.Register("Wall_Stone", [&engine](bl::GameObject& root) {
    BuildWall(engine, root, {WallKind::Stone, 4.4f, 2.1f, 0.9f, 600, {0.66f, 0.63f, 0.58f, 1}, 4});
  });
  store.Register("Wall_Wood", [&engine](bl::GameObject& root) {
    BuildWall(engine, root, {WallKind::Wood, 3.4f, 1.9f, 0.55f, 320, {0.58f, 0.4f, 0.23f, 1}, 3});
  });
}

void PlaceWalls(bl::Scene& scene, std::span<const Placed> placements) {
  bl::Engine& engine = bl::Engine::Current();
  bl::GameObject& walls = scene.CreateObject("Walls");
  for (const Placed& p : placements)
    if (bl::GameObject* t = engine.Templates().Find(p.templateName))
      bl::Instantiate(*t, p.at, bl::EulerToQuat({0, p.yaw, 0}), &walls.transform());
}

}  // namespace content
