#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go first (they may look at their owner), the Transform last.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Current();
  return e.CreateObject(std::move(name), parent ? parent->gameObject().scene() : e.ActiveScene(), parent);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("CORE", "layer ", layer, " for '", name_, "' is outside 0-31; clamped");
    layer = std::clamp(layer, 0, 31);
  }
  if (layer_ != layer) ++layerVersion_;
  layer_ = layer;
}

bool Component::IsBeingDestroyed() const {
  return IsAlive() && (destroying_ || (owner_ && owner_->IsBeingDestroyed()));
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (active && IsBeingDestroyed()) {
    Log::Warning("CORE", "cannot activate '", name_, "': it is being destroyed");
    return;
  }
  activeSelf_ = active;
  if (!IsAlive()) return;
  Engine::Current().OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  if (auto* t = dynamic_cast<Transform*>(&c); t && !transform_) transform_ = t;
  if (!IsAlive() || IsBeingDestroyed()) {
    // The component never runs and never shows in lookups; its memory lingers until the end of
    // the frame, like the object's.
    Log::Warning("CORE", "cannot add ", c.TypeName(), " to '", name_, "': ",
                 IsAlive() ? "it is being destroyed" : "the object is destroyed");
    Engine::Current().DiscardComponent(std::move(components_.back()));
    components_.pop_back();
    return;
  }
  Engine::Current().OnComponentAdded(c);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), this, parent);
}

}  // namespace bl
