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
  // A component that has no owner yet is judged by its own flag alone.
  return IsAlive() && (destroying_ || (owner_ && owner_->IsBeingDestroyed()));
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Only switching on is refused; an object can still be switched off during its destruction.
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
  ++componentVersion_;
  if (auto* t = dynamic_cast<Transform*>(&c); t && !transform_) transform_ = t;
  if (!IsAlive() || IsBeingDestroyed()) {
    // The component never runs and never shows in lookups; its memory lingers until the end of
    // the frame, like the object's.
    Log::Warning("CORE", "cannot add ", c.TypeName(), " to '", name_, "': ",
                 IsAlive() ? "it is being destroyed" : "the object is destroyed");
    Engine::Current().DiscardComponent(std::move(components_.back()));
    components_.pop_back();
    ++componentVersion_;
    return;
  }
  Engine::Current().OnComponentAdded(c);
}

const uint8_t* GameObject::ContactReceivers(size_t& count) {
  if (receiversVersion_ != componentVersion_) {
    receiversVersion_ = componentVersion_;
    receiverCount_ = 0;
    constexpr uint8_t kAllHooks =
        Behaviour::kCollisionEnterHook | Behaviour::kTriggerEnterHook | Behaviour::kTriggerExitHook;
    for (size_t i = 0; i < components_.size(); ++i) {
      const Behaviour* b = components_[i]->AsBehaviour();
      // A behaviour once known to leave every hook to the base never takes one again.
      if (!b || (b->noContacts_ & kAllHooks) == kAllHooks) continue;
      if (receiverCount_ == receivers_.size() || i > 0xFF) {
        receiverCount_ = kReceiversUncached;
        break;
      }
      receivers_[receiverCount_++] = static_cast<uint8_t>(i);
    }
  }
  if (receiverCount_ == kReceiversUncached) return nullptr;
  count = receiverCount_;
  return receivers_.data();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), this, parent);
}

}  // namespace bl
