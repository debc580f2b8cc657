// Wall templates and their placement in the level scenes. A wall stands on layer 8 (the layer the
// monsters' targeting ray sees) with its collider on its root, shows one of four damage stages
// (each lower and darker than the one before), a heap of rubble once broken, a world-space health
// bar on a child (a bar hides its own object) and stand points along its top for the allies, whom
// it places from the wall ally template. The broken piece also holds debris bodies tagged
// "WallDestructionCollision" on the default layer, one where each ally stands, which burst up when
// the wall breaks and knock the allies off.
#include <string>

#include "content/Content.h"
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

struct WallLook {
  float width;
  float height;
  float depth;
  int health;
  bl::Color color;
  int standPoints;
};

bl::GameObject& Block(bl::TemplateStore& store, bl::GameObject& parent, const std::string& name, const bl::Vec3& at,
                      const bl::Vec3& size, const std::shared_ptr<bl::Material>& material) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.SetLayer(kWallLayer);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(size);
  auto& mesh = o.AddComponent<bl::MeshRenderer>();
  mesh.mesh = bl::PrimitiveMesh::Box;
  mesh.SetMaterial(material);
  return o;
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
    const float shade = 1.f - 0.16f * static_cast<float>(i);
    const float h = look.height * (1.f - 0.17f * static_cast<float>(i));
    auto material = bl::Material::Create(root.name() + " stage " + std::to_string(i),
                                         {look.color.r * shade, look.color.g * shade, look.color.b * shade, 1});
    bl::GameObject& stage = store.CreateChild(root, "Stage " + std::to_string(i));
    stage.SetLayer(kWallLayer);
    // A whole face for the intact wall; later stages lose blocks along the top.
    Block(store, stage, "Body", {0, h / 2, 0}, {look.width, h, look.depth}, material);
    for (int notch = 0; notch < i; ++notch) {
      const float x = look.width * (-0.35f + 0.3f * static_cast<float>(notch));
      Block(store, stage, "Crack " + std::to_string(notch), {x, h + 0.15f, 0}, {0.5f, 0.3f, look.depth * 0.8f},
            material);
    }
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

void RegisterWallTemplates(bl::Engine& engine) {
  bl::TemplateStore& store = engine.Templates();
  store.Register("Wall_Stone", [&engine](bl::GameObject& root) {
    BuildWall(engine, root, {6, 2.2f, 0.9f, 600, {0.62f, 0.6f, 0.56f, 1}, 4});
  });
  store.Register("Wall_Wood", [&engine](bl::GameObject& root) {
    BuildWall(engine, root, {4, 1.8f, 0.6f, 300, {0.55f, 0.38f, 0.22f, 1}, 2});
  });
}

void PlaceWalls(bl::Scene& scene) {
  bl::Engine& engine = bl::Engine::Current();
  // A line across the field between the monsters, coming from +z, and the gunner at z -8, as wide
  // as the battle camera sees at z 0.
  bl::GameObject& walls = scene.CreateObject("Walls");
  struct Placement {
    const char* name;
    bl::Vec3 at;
  };
  const Placement placements[] = {{"Wall_Wood", {-5.2f, 0, 0.3f}}, {"Wall_Stone", {0, 0, 0}}, {"Wall_Wood", {5.2f, 0, 0.3f}}};
  for (const Placement& p : placements)
    if (bl::GameObject* t = engine.Templates().Find(p.name))
      bl::Instantiate(*t, p.at, bl::IdentityRotation(), &walls.transform());
}

}  // namespace content
