#pragma once
// Components live on a scene object, which owns them. Every concrete component class puts
// BL_COMPONENT(ClassName) in its body (copying a hierarchy clones components through it) and,
// if it holds Refs, overrides VisitRefs (calling the base class's first).
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "platform/core/NotCopied.h"
#include "platform/core/Object.h"
#include "platform/core/RefVisitor.h"

namespace bl {

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = default;  // the owner is set by whoever adds the copy
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // From the start of its (or its object's) destruction until it is released: it still exists
  // but refuses to be enabled or to start routines.
  bool IsBeingDestroyed() const;

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;
  // sizeof the most derived class, so checking tools can look through a component's own bytes.
  virtual size_t ObjectSize() const = 0;
  // Builds in `storage` (ObjectSize() bytes, aligned for any component) a copy of this, or with
  // `copy` false a new default instance of the same class (nullptr when it has no default
  // constructor), so checking tools can compare the bytes of the two.
  virtual Component* ConstructAt(void* storage, bool copy) const = 0;
  virtual void VisitRefs(RefVisitor&) {}
  // This component as a behaviour, or nullptr: cheaper than a dynamic_cast where every contact asks.
  virtual Behaviour* AsBehaviour() { return nullptr; }

 private:
  friend class GameObject;
  friend class Engine;
  NotCopied<GameObject*> owner_;
  NotCopied<bool> destroying_;
};

namespace component_detail {
// A template, so that a class without a default constructor discards the construction.
template <class C>
Component* ConstructDefaultAt(void* storage) {
  if constexpr (std::is_default_constructible_v<C>) return ::new (storage) C;
  else return nullptr;
}
}  // namespace component_detail

}  // namespace bl

#define BL_COMPONENT(ClassName)                                                                  \
 public:                                                                                         \
  std::unique_ptr<::bl::Component> Clone() const override { return std::make_unique<ClassName>(*this); } \
  const char* TypeName() const override { return #ClassName; }                                   \
  size_t ObjectSize() const override { return sizeof(ClassName); }                               \
  ::bl::Component* ConstructAt(void* storage, bool copy) const override {                        \
    if (copy) return ::new (storage) ClassName(*this);                                           \
    return ::bl::component_detail::ConstructDefaultAt<ClassName>(storage);                       \
  }                                                                                              \
                                                                                                 \
 private:
