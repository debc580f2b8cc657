// Placeholder monster templates: a body, and the virtual camera that frames the entrance of a
// level's first monster. The split-born kinds name their children by template name.
#include <initializer_list>
#include <string>

#include "content/Content.h"
#include "game/enemies/EnemyController.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace content {

namespace {

void BuildMonster(bl::Engine& engine, bl::GameObject& root, const bl::Color& color, float size,
                  std::initializer_list<const char*> childs) {
  root.SetTag("Enemy");
  root.SetLayer(9);
  root.transform().SetLocalScale(bl::Vec3(size));
  auto& enemy = root.AddComponent<EnemyController>();

  bl::TemplateStore& store = engine.Templates();
  bl::GameObject& body = store.CreateChild(root, "Body");
  body.transform().SetLocalPosition({0, 1, 0});
  auto& mesh = body.AddComponent<bl::MeshRenderer>();
  mesh.mesh = bl::PrimitiveMesh::Capsule;
  mesh.SetMaterial(bl::Material::Create(root.name() + " skin", color));

  bl::GameObject& entryCamera = store.CreateChild(root, "Entry Camera");
  entryCamera.transform().SetLocalPosition({0, 3, 6});
  auto& virtualCamera = entryCamera.AddComponent<bl::VirtualCamera>();
  virtualCamera.priority = 0;
  virtualCamera.lookAt = &body.transform();
  enemy.virtualCamera = &virtualCamera;

  // A template is stored the moment it is created, so a child kind found here is either built
  // now or already in the store.
  for (const char* child : childs)
    if (bl::GameObject* t = store.Find(child))
      if (auto* e = t->GetComponent<Enemy_Base>()) enemy.childs.emplace_back(e);
}

}  // namespace

void RegisterMonsterTemplates(bl::Engine& engine) {
  bl::TemplateStore& store = engine.Templates();
  store.Register("Monster_Grunt", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {0.45f, 0.75f, 0.3f, 1}, 1.f, {});
  });
  store.Register("Monster_Splitter", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {0.8f, 0.45f, 0.2f, 1}, 1.4f, {"Monster_Grunt", "Monster_Grunt"});
  });
  store.Register("Monster_Brute", [&engine](bl::GameObject& root) {
    BuildMonster(engine, root, {0.6f, 0.2f, 0.25f, 1}, 1.8f, {"Monster_Splitter"});
  });
}

}  // namespace content
