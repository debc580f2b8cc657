#pragma once
// A scene object: a name, an own active flag, a layer (0-31), a tag, one Transform and a list of
// components that it owns. Objects are owned by the engine and belong to a scene (or to the
// template store, where they never run). Create them with Scene::CreateObject, GameObject::Create
// or Instantiate; remove them with Destroy.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace bl {

class Scene;

class GameObject final : public Object {
 public:
  // A new empty object at the root of the active scene (or under `parent`, in its scene). Its
  // lifecycle starts at once: components added later get Awake/OnEnable when added. Refused
  // under a parent that is being destroyed (see Engine::CreateObject).
  static GameObject& Create(std::string name, Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0-31; anything else is clamped with a log line
  // Grows whenever any object's layer changes, so systems that cache layers (physics) can tell
  // cheaply whether to look again.
  static uint64_t LayerVersion() { return layerVersion_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  // The own flag and every ancestor's; always false for templates.
  bool activeInHierarchy() const { return activeInHierarchy_ && !isTemplate_; }
  // Turning on an object that is being destroyed is refused with a log line.
  void SetActive(bool active);
  // From the start of its destruction (its OnDisable/OnDestroy calls) until it is released. It
  // then refuses activation, re-parenting, new components and new children.
  bool IsBeingDestroyed() const { return destroying_ && IsAlive(); }

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  bool IsTemplate() const { return isTemplate_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // Lookups include derived types and never allocate (the list forms fill a caller's vector).
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const;
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Grows with every change to the component list.
  uint32_t ComponentVersion() const { return componentVersion_; }
  // The behaviours that may take contact reports, as indices into components() in list order,
  // kept until the list changes, so the physics need not walk every component of every object it
  // reports to. Null when there are too many to keep inline: walk components() then.
  const uint8_t* ContactReceivers(size_t& count);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class TemplateStore;
  friend class Behaviour;
  GameObject(std::string name);
  void Attach(std::unique_ptr<Component> component);
  template <class T>
  T* FindInChildren(bool includeInactive) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: own flag and every ancestor's
  bool isTemplate_ = false;
  bool lifecycleStarted_ = false;  // false while its batch is still being built
  bool destroyQueued_ = false;
  bool destroying_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t componentVersion_ = 1;   // bumped on every change to components_
  uint32_t receiversVersion_ = 0;   // the version receivers_ was built for
  uint8_t receiverCount_ = 0;       // kReceiversUncached when they did not fit
  std::array<uint8_t, 7> receivers_{};
  static constexpr uint8_t kReceiversUncached = 0xFF;
  size_t ownerIndex_ = 0;  // slot in the engine's object list
  static inline uint64_t layerVersion_ = 0;
};

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (const Transform* child : transform_->children())
    if (T* c = child->gameObject().FindInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  return FindInChildren<T>(includeInactive);
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (const Transform* child : transform_->children())
    child->gameObject().GetComponentsInChildren(out, includeInactive);
}

}  // namespace bl
