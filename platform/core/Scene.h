#pragma once
// A loaded scene: a name and its root objects in order. Scenes are built by builder functions
// registered by name (Engine::RegisterScene); the engine owns loaded scenes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace bl {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in order (destroyed ones drop out at the end of the frame).
  const std::vector<GameObject*>& roots() const { return roots_; }

  // A new object in this scene (under `parent` when given). Inside a scene builder or template
  // builder its lifecycle waits for the whole batch; elsewhere it starts at once.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

 private:
  friend class Engine;
  friend class Transform;
  std::string name_;
  bool loaded_ = false;
  bool persistent_ = false;  // the scene of objects that survive loads
  std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// The state of one asynchronous scene load.
class SceneLoadOperation {
 public:
  bool isDone() const { return done_; }
  const std::string& sceneName() const { return sceneName_; }
  Scene* scene() const { return scene_; }
  // Called once, after the scene's objects got Awake/OnEnable; at once if already done.
  void AddCompletedListener(std::function<void(SceneLoadOperation&)> listener);

 private:
  friend class Engine;
  std::string sceneName_;
  bool additive_ = true;
  bool done_ = false;
  uint64_t dueFrame_ = 0;
  Scene* scene_ = nullptr;
  std::vector<std::function<void(SceneLoadOperation&)>> listeners_;
};

}  // namespace bl
