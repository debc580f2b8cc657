#include "platform/core/Templates.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

TemplateStore::TemplateStore(Engine& engine) : engine_(engine) {}
TemplateStore::~TemplateStore() = default;

void TemplateStore::Register(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
}

GameObject& TemplateStore::Create(const std::string& name) {
  GameObject& root = engine_.NewObject(name);
  root.isTemplate_ = true;
  built_[name] = &root;
  return root;
}

GameObject& TemplateStore::CreateChild(GameObject& parent, std::string name) {
  GameObject& child = engine_.NewObject(std::move(name));
  child.isTemplate_ = true;
  child.transform().SetParent(&parent.transform(), false);
  return child;
}

bool TemplateStore::Has(std::string_view name) const {
  const std::string key(name);
  return built_.count(key) || builders_.count(key);
}

GameObject* TemplateStore::Find(std::string_view name) {
  const std::string key(name);
  if (auto it = built_.find(key); it != built_.end() && it->second->IsAlive()) return it->second;
  auto b = builders_.find(key);
  if (b == builders_.end()) {
    Log::Warning("TEMPLATES", "no template named '", name, "'");
    return nullptr;
  }
  GameObject& root = Create(key);
  Builder builder = b->second;
  builder(root);
  return &root;
}

}  // namespace bl
