// The level scenes' decoration: one group per prop kind at the battlefield's edges, outside the
// ground the battle is fought on, and the manager that shows a random few of each group the
// level's record asks for. Props are meshes only (no colliders): nothing bumps into them.
#include <cmath>
#include <memory>
#include <string>

#include "content/LevelLayout.h"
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

// The props stand just inside the portrait view's sides, so they frame it without covering the
// field. Every third slot stands further out, where only a wide screen sees it, so a landscape view
// is dressed to its edges too.
float VisibleHalfWidth(float z) { return PortraitHalfWidth(z); }

// Where slot `i` of `count` of a kind stands: along the side edges, or the far edge behind the
// monsters' entry. Even slots go left, odd ones right.
bl::Vec3 SlotPosition(FieldStyle style, Kind kind, int i, int count) {
  const float t = (static_cast<float>(i / 2) + 0.5f) / static_cast<float>((count + 1) / 2);
  const float side = (i % 2 == 0) ? -1.f : 1.f;
  const float a = Scatter(i, static_cast<int>(kind));
  const float b = Scatter(i, 7 + static_cast<int>(kind));
  const bool framesTheBase = kind == Kind::Fence || kind == Kind::Barrel_Box;
  const float far = (i % 3 == 2 && !framesTheBase) ? 4 + 9 * Scatter(i, 23 + static_cast<int>(kind)) : 0;
  auto along = [&](float zMin, float zMax, float inset) {
    const float z = zMin + (zMax - zMin) * t + (a - 0.5f);
    return bl::Vec3{side * (VisibleHalfWidth(z) - inset - b + far), 0, z};
  };
  switch (kind) {
    case Kind::Grass: return along(-9, 24, 0.3f);
    case Kind::Flower: return along(-8, 22, 0.6f);
    case Kind::Stone: return along(-7, 24, 0.4f);
    case Kind::Bamboo: return style == FieldStyle::Canyon ? along(-4, 6, -0.4f) : along(14, 24, 0.2f);
    case Kind::Fence: return along(-9, -2, -0.2f);
    case Kind::Barrel_Box: return along(-6, 3, 0.8f);
    case Kind::Trunk: return along(4, 18, 0.8f);
    case Kind::Water: return style == FieldStyle::Canyon ? along(-4, 8, 1.6f) : along(2, 16, 1.2f);
    case Kind::Mudwall:
      if (style == FieldStyle::Canyon) {
        // The canyon's sides: long clay ridges rising along both edges.
        const float z = -6 + 32 * t + (a - 0.5f);
        return {side * (VisibleHalfWidth(z) + 0.8f + 5 * (i % 4 == 3) + b), 0, z};
      }
      const float x = -13 + 26 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      return {x, 0, 25 + 0.8f * a};
  }
  return {0, 0, 0};
}

// Each battlefield's own colours for the nine kinds; the same shapes everywhere, so a kind reads
// the same on every field.
struct Palette {
  bl::Color grass[2], bamboo[2], mud, stone[2], wood, barrel, box, stem, petal[2], trunk, water, cap;
  bool capped;  // snow lies on top of stones, mud walls, trunks and bamboo
};

Palette PaletteOf(FieldStyle style) {
  switch (style) {
    case FieldStyle::Canyon:
      return {{{0.62f, 0.6f, 0.28f, 1}, {0.72f, 0.66f, 0.32f, 1}},
              {{0.7f, 0.72f, 0.4f, 1}, {0.5f, 0.58f, 0.26f, 1}},
              {0.72f, 0.4f, 0.24f, 1},
              {{0.66f, 0.46f, 0.34f, 1}, {0.55f, 0.38f, 0.3f, 1}},
              {0.55f, 0.4f, 0.26f, 1},
              {0.5f, 0.3f, 0.16f, 1},
              {0.7f, 0.54f, 0.32f, 1},
              {0.42f, 0.55f, 0.28f, 1},
              {{0.95f, 0.45f, 0.2f, 1}, {0.98f, 0.8f, 0.25f, 1}},
              {0.5f, 0.38f, 0.26f, 1},
              {0.2f, 0.62f, 0.68f, 1},
              {1, 1, 1, 1},
              false};
    case FieldStyle::Snow:
      return {{{0.36f, 0.55f, 0.4f, 1}, {0.46f, 0.62f, 0.46f, 1}},
              {{0.4f, 0.6f, 0.36f, 1}, {0.3f, 0.48f, 0.32f, 1}},
              {0.48f, 0.4f, 0.36f, 1},
              {{0.5f, 0.54f, 0.6f, 1}, {0.42f, 0.46f, 0.54f, 1}},
              {0.5f, 0.38f, 0.28f, 1},
              {0.46f, 0.3f, 0.2f, 1},
              {0.62f, 0.5f, 0.34f, 1},
              {0.3f, 0.5f, 0.36f, 1},
              {{0.55f, 0.7f, 1, 1}, {0.95f, 0.95f, 1, 1}},
              {0.38f, 0.28f, 0.2f, 1},
              {0.7f, 0.86f, 0.96f, 1},
              {0.96f, 0.98f, 1, 1},
              true};
    case FieldStyle::Meadow:
      break;
  }
  return {{{0.3f, 0.62f, 0.24f, 1}, {0.42f, 0.7f, 0.28f, 1}},
          {{0.55f, 0.72f, 0.3f, 1}, {0.36f, 0.58f, 0.22f, 1}},
          {0.5f, 0.36f, 0.24f, 1},
          {{0.58f, 0.58f, 0.6f, 1}, {0.47f, 0.48f, 0.52f, 1}},
          {0.62f, 0.46f, 0.28f, 1},
          {0.5f, 0.3f, 0.16f, 1},
          {0.68f, 0.52f, 0.3f, 1},
          {0.3f, 0.6f, 0.25f, 1},
          {{0.95f, 0.4f, 0.55f, 1}, {1, 0.85f, 0.3f, 1}},
          {0.42f, 0.28f, 0.16f, 1},
          {0.28f, 0.52f, 0.8f, 1},
          {1, 1, 1, 1},
          false};
}

std::vector<GroupLook> Looks(FieldStyle style) {
  using M = bl::PrimitiveMesh;
  const Palette p = PaletteOf(style);
  std::vector<GroupLook> looks = {
      {"Grass", Kind::Grass, 28, {p.grass[0], p.grass[1]},
       {{M::Cone, {0, 0, 0}, {0.25f, 0.55f, 0.25f}, 0},
        {M::Cone, {0.2f, 0, 0.1f}, {0.2f, 0.42f, 0.2f}, 1},
        {M::Cone, {-0.15f, 0, -0.12f}, {0.2f, 0.38f, 0.2f}, 1}}},
      {"Bamboo", Kind::Bamboo, 10, {p.bamboo[0], p.bamboo[1], p.cap},
       {{M::Cylinder, {0, 1.6f, 0}, {0.16f, 1.6f, 0.16f}, 0},
        {M::Cylinder, {0.35f, 1.2f, 0.2f}, {0.14f, 1.2f, 0.14f}, 0},
        {M::Cylinder, {-0.3f, 1.9f, -0.15f}, {0.15f, 1.9f, 0.15f}, 0},
        {M::Box, {0, 1.1f, 0}, {0.2f, 0.06f, 0.2f}, 1},
        {M::Box, {-0.3f, 2.3f, -0.15f}, {0.19f, 0.06f, 0.19f}, 1},
        {M::Sphere, {0, 3.3f, 0}, {1.1f, 0.5f, 1.1f}, 1}}},
      {"Mudwall", Kind::Mudwall, 8, {p.mud, p.cap},
       style == FieldStyle::Canyon
           ? std::vector<Piece>{{M::Box, {0, 1.2f, 0}, {1.4f, 2.4f, 4.2f}, 0}, {M::Box, {0.3f, 2.7f, 0.4f}, {1, 0.7f, 2.6f}, 0}}
           : std::vector<Piece>{{M::Box, {0, 0.5f, 0}, {3.2f, 1, 0.6f}, 0}, {M::Box, {0, 1.04f, 0}, {3.2f, 0.1f, 0.7f}, 0}}},
      {"Stone", Kind::Stone, 16, {p.stone[0], p.stone[1], p.cap},
       {{M::Sphere, {0, 0.25f, 0}, {0.9f, 0.55f, 0.75f}, 0}, {M::Sphere, {0.45f, 0.15f, 0.2f}, {0.4f, 0.3f, 0.35f}, 1}}},
      {"Fence", Kind::Fence, 6, {p.wood},
       {{M::Box, {-1.4f, 0.5f, 0}, {0.15f, 1, 0.15f}, 0},
        {M::Box, {1.4f, 0.5f, 0}, {0.15f, 1, 0.15f}, 0},
        {M::Box, {0, 0.5f, 0}, {0.15f, 1, 0.15f}, 0},
        {M::Box, {0, 0.75f, 0}, {3, 0.12f, 0.08f}, 0},
        {M::Box, {0, 0.38f, 0}, {3, 0.12f, 0.08f}, 0}}},
      {"Barrel_Box", Kind::Barrel_Box, 8, {p.barrel, p.box, {0.3f, 0.3f, 0.32f, 1}},
       {{M::Cylinder, {0, 0.45f, 0}, {0.7f, 0.45f, 0.7f}, 0},
        {M::Cylinder, {0, 0.62f, 0}, {0.73f, 0.04f, 0.73f}, 2},
        {M::Box, {0.8f, 0.4f, 0.2f}, {0.8f, 0.8f, 0.8f}, 1},
        {M::Box, {0.75f, 1.05f, 0.25f}, {0.5f, 0.5f, 0.5f}, 1, {0, 25, 0}}}},
      {"Flower", Kind::Flower, 18, {p.stem, p.petal[0], p.petal[1]},
       {{M::Cylinder, {0, 0.2f, 0}, {0.05f, 0.2f, 0.05f}, 0},
        {M::Sphere, {0, 0.42f, 0}, {0.22f, 0.22f, 0.22f}, 1},
        {M::Cylinder, {0.25f, 0.15f, 0.1f}, {0.05f, 0.15f, 0.05f}, 0},
        {M::Sphere, {0.25f, 0.32f, 0.1f}, {0.18f, 0.18f, 0.18f}, 2}}},
      {"Trunk", Kind::Trunk, 6, {p.trunk, {0.72f, 0.58f, 0.4f, 1}, p.cap},
       {{M::Cylinder, {0, 0.3f, 0}, {0.6f, 1.2f, 0.6f}, 0, {0, 0, 90}},
        {M::Cylinder, {1.21f, 0.3f, 0}, {0.5f, 0.02f, 0.5f}, 1, {0, 0, 90}}}},
      {"Water", Kind::Water, 5, {p.water, {p.water.r * 1.25f, p.water.g * 1.15f, p.water.b * 1.05f, 1}},
       {{M::Cylinder, {0, 0.01f, 0}, {2.6f, 0.01f, 1.8f}, 0}, {M::Cylinder, {0.4f, 0.025f, 0.2f}, {1.2f, 0.01f, 0.7f}, 1}}},
  };
  if (p.capped) {
    // Snow on what stands still long enough to gather it.
    for (GroupLook& look : looks) {
      const int cap = static_cast<int>(look.colors.size()) - 1;
      switch (look.kind) {
        case Kind::Stone: look.pieces.push_back({M::Sphere, {0, 0.42f, 0}, {0.7f, 0.22f, 0.58f}, cap}); break;
        case Kind::Mudwall: look.pieces[1].material = cap; break;
        case Kind::Trunk: look.pieces.push_back({M::Box, {0, 0.62f, 0}, {2.2f, 0.08f, 0.45f}, cap}); break;
        case Kind::Bamboo: look.pieces.back().material = cap; break;
        default: break;
      }
    }
  }
  return looks;
}

bl::GameObject& BuildGroup(bl::Scene& scene, bl::GameObject& root, const GroupLook& look, FieldStyle style) {
  bl::GameObject& group = scene.CreateObject(std::string(look.name) + " Props", &root.transform());
  std::vector<std::shared_ptr<bl::Material>> materials;
  for (size_t c = 0; c < look.colors.size(); ++c)
    materials.push_back(bl::Material::Create(std::string(look.name) + " " + std::to_string(c), look.colors[c]));
  for (int i = 0; i < look.count; ++i) {
    bl::GameObject& prop = scene.CreateObject(std::string(look.name) + " " + std::to_string(i), &group.transform());
    prop.transform().SetPosition(SlotPosition(style, look.kind, i, look.count));
    float yaw = 360 * Scatter(i, 17 + static_cast<int>(look.kind));
    if (look.kind == Kind::Fence) yaw = 90;
    if (look.kind == Kind::Mudwall) yaw = 8 * (Scatter(i, 19) - 0.5f) + (style == FieldStyle::Canyon ? (i % 2 ? -6.f : 6.f) : 0.f);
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
      // A puddle, a lid or a rail casts nothing: a blob under a long thin piece reads as a hole.
      renderer.castShadows = piece.size.y > 0.15f;
      renderer.SetMaterial(materials[static_cast<size_t>(piece.material)]);
    }
  }
  return group;
}

}  // namespace

void PlaceEnvironment(bl::Scene& scene, FieldStyle style) {
  bl::GameObject& root = scene.CreateObject("Environment");
  auto& manager = root.AddComponent<EnviromentManager>();
  for (const GroupLook& look : Looks(style))
    manager.enviromenstObject.push_back({&BuildGroup(scene, root, look, style), look.kind});
}

}  // namespace content
