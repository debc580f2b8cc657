// The level scenes' decoration: one group per prop kind at the battlefield's edges, outside the
// ground the battle is fought on, and the manager that shows a random few of each group the
// level's record asks for. Props are meshes only (no colliders): nothing bumps into them.
#include <cmath>
#include <memory>
#include <string>

#include "game/flow/EnviromentManager.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

namespace {

using Kind = EnviromentObject::Type;

// A fixed scatter in [0, 1), so every build of a level lays its slots out the same way; which
// slots show is the manager's random pick.
float Scatter(int slot, int salt) {
  const float v = std::sin(static_cast<float>(slot * 127 + salt * 311) * 12.9898f) * 43758.547f;
  return v - std::floor(v);
}

struct Piece {
  bl::PrimitiveMesh mesh;
  bl::Vec3 at;     // local to the prop
  bl::Vec3 size;
  int material;    // index into the group's materials
  bl::Vec3 euler{0};
};

struct GroupLook {
  const char* name;
  Kind kind;
  int count;
  std::vector<bl::Color> colors;
  std::vector<Piece> pieces;
};

// Half the width of ground the battle camera sees at depth z: the props stand just inside it,
// so they frame the view without covering the field.
float VisibleHalfWidth(float z) { return 5.5f + 0.19f * (z + 8); }

// Where slot `i` of `count` of a kind stands: along the side edges, or the far edge behind the
// monsters' entry. Even slots go left, odd ones right.
bl::Vec3 SlotPosition(Kind kind, int i, int count) {
  const float t = (static_cast<float>(i / 2) + 0.5f) / static_cast<float>((count + 1) / 2);
  const float side = (i % 2 == 0) ? -1.f : 1.f;
  const float a = Scatter(i, static_cast<int>(kind));
  const float b = Scatter(i, 7 + static_cast<int>(kind));
  auto along = [&](float zMin, float zMax, float inset) {
    const float z = zMin + (zMax - zMin) * t + (a - 0.5f);
    return bl::Vec3{side * (VisibleHalfWidth(z) - inset - b), 0, z};
  };
  switch (kind) {
    case Kind::Grass: return along(-9, 19, 0.3f);
    case Kind::Flower: return along(-8, 18, 0.6f);
    case Kind::Stone: return along(-7, 19, 0.4f);
    case Kind::Bamboo: return along(13, 19, 0.2f);
    case Kind::Fence: return along(-9, -2, -0.2f);
    case Kind::Barrel_Box: return along(-5, 3, 0.8f);
    case Kind::Trunk: return along(4, 15, 0.8f);
    case Kind::Water: return along(1, 14, 1.2f);
    case Kind::Mudwall: {
      const float x = -10 + 20 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      return {x, 0, 19 + 0.6f * a};
    }
  }
  return {0, 0, 0};
}

std::vector<GroupLook> Looks() {
  using M = bl::PrimitiveMesh;
  return {
      {"Grass", Kind::Grass, 24, {{0.3f, 0.62f, 0.24f, 1}, {0.42f, 0.7f, 0.28f, 1}},
       {{M::Cone, {0, 0.25f, 0}, {0.25f, 0.5f, 0.25f}, 0},
        {M::Cone, {0.2f, 0.2f, 0.1f}, {0.2f, 0.4f, 0.2f}, 1},
        {M::Cone, {-0.15f, 0.18f, -0.12f}, {0.2f, 0.36f, 0.2f}, 1}}},
      {"Bamboo", Kind::Bamboo, 10, {{0.55f, 0.72f, 0.3f, 1}, {0.36f, 0.58f, 0.22f, 1}},
       {{M::Cylinder, {0, 1.6f, 0}, {0.16f, 1.6f, 0.16f}, 0},
        {M::Cylinder, {0.35f, 1.2f, 0.2f}, {0.14f, 1.2f, 0.14f}, 0},
        {M::Cylinder, {-0.3f, 1.9f, -0.15f}, {0.15f, 1.9f, 0.15f}, 0},
        {M::Sphere, {0, 3.3f, 0}, {1.1f, 0.5f, 1.1f}, 1}}},
      {"Mudwall", Kind::Mudwall, 7, {{0.5f, 0.36f, 0.24f, 1}},
       {{M::Box, {0, 0.5f, 0}, {3.2f, 1, 0.6f}, 0}}},
      {"Stone", Kind::Stone, 14, {{0.55f, 0.55f, 0.58f, 1}, {0.45f, 0.46f, 0.5f, 1}},
       {{M::Sphere, {0, 0.25f, 0}, {0.9f, 0.55f, 0.75f}, 0}, {M::Sphere, {0.45f, 0.15f, 0.2f}, {0.4f, 0.3f, 0.35f}, 1}}},
      {"Fence", Kind::Fence, 6, {{0.62f, 0.46f, 0.28f, 1}},
       {{M::Box, {-1.4f, 0.5f, 0}, {0.15f, 1, 0.15f}, 0},
        {M::Box, {1.4f, 0.5f, 0}, {0.15f, 1, 0.15f}, 0},
        {M::Box, {0, 0.7f, 0}, {3, 0.12f, 0.08f}, 0},
        {M::Box, {0, 0.35f, 0}, {3, 0.12f, 0.08f}, 0}}},
      {"Barrel_Box", Kind::Barrel_Box, 8, {{0.5f, 0.3f, 0.16f, 1}, {0.66f, 0.5f, 0.3f, 1}},
       {{M::Cylinder, {0, 0.45f, 0}, {0.7f, 0.45f, 0.7f}, 0}, {M::Box, {0.8f, 0.4f, 0.2f}, {0.8f, 0.8f, 0.8f}, 1}}},
      {"Flower", Kind::Flower, 16, {{0.3f, 0.6f, 0.25f, 1}, {0.95f, 0.4f, 0.55f, 1}, {1, 0.85f, 0.3f, 1}},
       {{M::Cylinder, {0, 0.2f, 0}, {0.05f, 0.2f, 0.05f}, 0},
        {M::Sphere, {0, 0.42f, 0}, {0.22f, 0.22f, 0.22f}, 1},
        {M::Cylinder, {0.25f, 0.15f, 0.1f}, {0.05f, 0.15f, 0.05f}, 0},
        {M::Sphere, {0.25f, 0.32f, 0.1f}, {0.18f, 0.18f, 0.18f}, 2}}},
      {"Trunk", Kind::Trunk, 6, {{0.42f, 0.28f, 0.16f, 1}},
       {{M::Cylinder, {0, 0.3f, 0}, {0.6f, 1.2f, 0.6f}, 0, {0, 0, 90}}}},
      {"Water", Kind::Water, 6, {{0.28f, 0.5f, 0.78f, 1}},
       {{M::Cylinder, {0, 0, 0}, {2.6f, 0.02f, 1.8f}, 0}}},
  };
}

bl::GameObject& BuildGroup(bl::Scene& scene, bl::GameObject& root, const GroupLook& look) {
  bl::GameObject& group = scene.CreateObject(std::string(look.name) + " Props", &root.transform());
  std::vector<std::shared_ptr<bl::Material>> materials;
  for (size_t c = 0; c < look.colors.size(); ++c)
    materials.push_back(bl::Material::Create(std::string(look.name) + " " + std::to_string(c), look.colors[c]));
  for (int i = 0; i < look.count; ++i) {
    bl::GameObject& prop = scene.CreateObject(std::string(look.name) + " " + std::to_string(i), &group.transform());
    prop.transform().SetPosition(SlotPosition(look.kind, i, look.count));
    float yaw = 360 * Scatter(i, 17 + static_cast<int>(look.kind));
    if (look.kind == Kind::Fence) yaw = 90;
    if (look.kind == Kind::Mudwall) yaw = 8 * (Scatter(i, 19) - 0.5f);
    prop.transform().SetEulerAngles({0, yaw, 0});
    // A level without a record for this kind shows a third of the slots.
    if (i % 3 != 0) prop.SetActive(false);
    int part = 0;
    for (const Piece& piece : look.pieces) {
      bl::GameObject& mesh = scene.CreateObject("Part " + std::to_string(part++), &prop.transform());
      mesh.transform().SetLocalPosition(piece.at);
      mesh.transform().SetLocalEulerAngles(piece.euler);
      mesh.transform().SetLocalScale(piece.size);
      auto& renderer = mesh.AddComponent<bl::MeshRenderer>();
      renderer.mesh = piece.mesh;
      renderer.SetMaterial(materials[static_cast<size_t>(piece.material)]);
    }
  }
  return group;
}

}  // namespace

void PlaceEnvironment(bl::Scene& scene) {
  bl::GameObject& root = scene.CreateObject("Environment");
  auto& manager = root.AddComponent<EnviromentManager>();
  for (const GroupLook& look : Looks())
    manager.enviromenstObject.push_back({&BuildGroup(scene, root, look), look.kind});
}

}  // namespace content
