#pragma once
// The template store (the game's resource store): object hierarchies kept by name, outside every
// scene, that never run. Copy them with Instantiate. A template is a live object: changing a
// template's field changes the copies made after the change only.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bl {

class Engine;
class GameObject;
class Scene;

class TemplateStore {
 public:
  using Builder = std::function<void(GameObject& root)>;
  explicit TemplateStore(Engine& engine);
  ~TemplateStore();

  // Registers a builder; the template is built the first time it is asked for.
  void Register(const std::string& name, Builder builder);
  // A new empty template root, built now.
  GameObject& Create(const std::string& name);
  // The template, or nullptr and one log line naming it.
  GameObject* Find(std::string_view name);
  bool Has(std::string_view name) const;
  // Every template name, registered or built, sorted (for tools and checks over all templates).
  std::vector<std::string> Names() const;
  // Makes a new object inside a template under construction.
  GameObject& CreateChild(GameObject& parent, std::string name);

 private:
  Engine& engine_;
  std::unordered_map<std::string, Builder> builders_;
  std::unordered_map<std::string, GameObject*> built_;
};

}  // namespace bl
