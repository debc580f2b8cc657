#pragma once
// Ref<T>: a weak handle to a scene object or a component. It tests false once its target is
// destroyed (at the end of the frame that destroyed it), compares by identity, and converts
// from Ref<Derived> to Ref<Base>. Keep Refs, never raw pointers, across frames.
#include <type_traits>

#include "platform/core/Object.h"

namespace bl {

class RefBase {
 public:
  ObjectHandle handle;
  Object* GetObject() const { return handle.slot ? ResolveHandle(handle) : nullptr; }
  bool operator==(const RefBase& other) const { return handle == other.handle; }
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { if (target) handle = target->Handle(); }
  Ref(T& target) { handle = target.Handle(); }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) { handle = other.handle; }

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return handle == other.handle; }
  bool operator==(const T* other) const { return other ? handle == other->Handle() : !Get(); }
  void Reset() { handle = {}; }
};

}  // namespace bl
