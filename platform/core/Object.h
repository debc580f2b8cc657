#pragma once
// Identity of engine objects (scene objects and components). Every object gets a slot in the
// engine's registry; a Ref<T> names the slot plus a serial number that is never reused, so a
// Ref to a destroyed object (or to an object of an engine that no longer exists) tests false.
#include <cstdint>

namespace bl {

struct ObjectHandle {
  uint32_t slot = 0;    // 0 = none
  uint64_t serial = 0;  // unique over the whole process
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  // A copy is a new object with an identity of its own.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectHandle Handle() const { return handle_; }
  // False once Destroy took effect (end of frame) or after DestroyImmediate.
  bool IsAlive() const { return handle_.slot != 0; }

 protected:
  // Frees the registry slot: every Ref to this object tests false from now on.
  void ReleaseHandle();

 private:
  friend class ObjectRegistry;
  ObjectHandle handle_;
};

// Looks up the live object for a handle, or nullptr. Uses the current engine's registry.
Object* ResolveHandle(const ObjectHandle& handle);

}  // namespace bl
