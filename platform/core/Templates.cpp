/*
 * Keeps builders and finished template roots in two maps under the same names. Find prefers a
 * built root and otherwise creates one and runs the builder on it, so later calls return the same
 * object. Roots and children come from the engine and are marked as templates.
 */
#include "platform/core/Templates.h"

#include <algorithm>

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
  // Stored before Find runs the builder, so a builder that looks up its own name gets this root
  // instead of building again without end.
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

std::vector<std::string> TemplateStore::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  for (const auto& [name, root] : built_)
    if (!builders_.count(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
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
  // The copy stays valid even if the builder registers its own name again while running.
  Builder builder = b->second;
  builder(root);
  return &root;
}

}  // namespace bl
