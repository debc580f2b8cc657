// Destructible props: a barrel that bursts into dust, and a crate that also falls apart into
// prepared fragments (there is no fracture kit: the fragments are built here by hand, kinematic
// until the break, on the debris layer so that they only meet the ground and each other).
#include <string>

#include "content/Content.h"
#include "content/LevelLayout.h"
#include "content/ParticlePresets.h"
#include "content/PhysicsLayers.h"
#include "game/enemies/DistructableObject_JustParticles.h"
#include "game/enemies/DistructableObjects_ShatterAndParticles.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace content {

namespace {

constexpr float kCrate = 1.2f;  // edge length
// Two cuts per edge give 2 x 2 x 2 = 8 fragments. BuildCrate numbers them x * 4 + y * 2 + z, which
// yields distinct names 0 to 7 for two cuts; with three, (0, 1, 0) and (0, 0, 2) would both be 2.
constexpr int kCrateCuts = 2;   // fragments per edge

// Position and size are local to the parent. One material can serve many children, as it does for
// the crate's fragments.
bl::GameObject& MeshChild(bl::TemplateStore& store, bl::GameObject& parent, const std::string& name,
                          bl::PrimitiveMesh mesh, const bl::Vec3& at, const bl::Vec3& size,
                          const std::shared_ptr<bl::Material>& material) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(size);
  auto& renderer = o.AddComponent<bl::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.SetMaterial(material);
  return o;
}

bl::ParticleEffect& Burst(bl::TemplateStore& store, bl::GameObject& parent, const bl::Color& color) {
  bl::GameObject& o = store.CreateChild(parent, "Burst");
  o.transform().SetLocalPosition({0, 0.6f, 0});
  auto& fx = o.AddComponent<bl::ParticleEffect>();
  fx.burst = particles::PropBreak(color);
  return fx;
}

void BuildBarrel(bl::Engine& engine, bl::GameObject& root) {
  bl::TemplateStore& store = engine.Templates();
  root.SetLayer(layers::Prop);
  auto& box = root.AddComponent<bl::BoxCollider>();
  box.SetSize({0.9f, 1.2f, 0.9f});
  // The root's origin is at the barrel's foot: a box 1.2 high centred at 0.6 spans 0 to 1.2.
  box.SetCenter({0, 0.6f, 0});
  auto wood = bl::Material::Create("Barrel", {0.5f, 0.3f, 0.16f, 1});
  bl::GameObject& mesh = MeshChild(store, root, "Mesh", bl::PrimitiveMesh::Cylinder, {0, 0.6f, 0}, {0.9f, 0.6f, 0.9f}, wood);
  auto& prop = root.AddComponent<DistructableObject_JustParticles>();
  prop.rootMeshes = {&mesh};
  prop.particles = {&Burst(store, root, {0.7f, 0.5f, 0.3f, 1})};
}

void BuildCrate(bl::Engine& engine, bl::GameObject& root) {
  bl::TemplateStore& store = engine.Templates();
  root.SetLayer(layers::Prop);
  auto& box = root.AddComponent<bl::BoxCollider>();
  box.SetSize(bl::Vec3(kCrate));
  box.SetCenter({0, kCrate / 2, 0});
  auto planks = bl::Material::Create("Crate", {0.72f, 0.56f, 0.3f, 1});
  bl::GameObject& mesh = MeshChild(store, root, "Mesh", bl::PrimitiveMesh::Box, {0, kCrate / 2, 0}, bl::Vec3(kCrate), planks);

  // The fragments sit just inside the intact mesh, with a small gap between them.
  bl::GameObject& fragments = store.CreateChild(root, "Fragments");
  auto splinters = bl::Material::Create("Crate fragment", {0.62f, 0.46f, 0.24f, 1});
  const float cell = kCrate / kCrateCuts;
  for (int x = 0; x < kCrateCuts; ++x)
    for (int y = 0; y < kCrateCuts; ++y)
      for (int z = 0; z < kCrateCuts; ++z) {
        // Adding 0.5 picks the middle of a cell. With cells of 1.2 / 2 = 0.6, x and z become -0.3
        // and 0.3, centred on the root, while y becomes 0.3 and 0.9 because the crate stands on
        // its origin.
        const bl::Vec3 at{(static_cast<float>(x) + 0.5f) * cell - kCrate / 2, (static_cast<float>(y) + 0.5f) * cell,
                          (static_cast<float>(z) + 0.5f) * cell - kCrate / 2};
        // At 92% of a cell a piece is 0.552 wide: 0.048 stays free between neighbours, and the
        // outer faces end at 0.3 + 0.276 = 0.576, short of the intact box's 0.6, which therefore
        // covers them.
        bl::GameObject& piece = MeshChild(store, fragments, "Fragment " + std::to_string(x * 4 + y * 2 + z),
                                          bl::PrimitiveMesh::Box, at, bl::Vec3(cell * 0.92f), splinters);
        piece.SetLayer(layers::Debris);
        piece.AddComponent<bl::BoxCollider>();
        auto& body = piece.AddComponent<bl::Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        body.SetMass(0.5f);
      }

  auto& prop = root.AddComponent<DistructableObjects_ShatterAndParticles>();
  prop.rootMehses = {&mesh};
  prop.particles = {&Burst(store, root, {0.85f, 0.75f, 0.55f, 1})};
  // The group is handed over, not the single pieces, so the fragments have to stay under it.
  prop.shatterRigidParents = {&fragments};
}

}  // namespace

void RegisterPropTemplates(bl::Engine& engine) {
  bl::TemplateStore& store = engine.Templates();
  // Both builders capture the engine by reference, so it must outlive their use.
  store.Register("Prop_Barrel", [&engine](bl::GameObject& root) { BuildBarrel(engine, root); });
  store.Register("Prop_Crate", [&engine](bl::GameObject& root) { BuildCrate(engine, root); });
}

void PlaceProps(bl::Scene& scene, std::span<const Placed> placements) {
  bl::Engine& engine = bl::Engine::Current();
  bl::GameObject& props = scene.CreateObject("Props");
  // A placement whose template is not found is skipped without a message and the rest are still
  // placed.
  for (const Placed& p : placements)
    if (bl::GameObject* t = engine.Templates().Find(p.templateName))
      bl::Instantiate(*t, p.at, bl::EulerToQuat({0, p.yaw, 0}), &props.transform());
}

}  // namespace content
