#include "platform/core/Object.h"

#include <atomic>
#include <cassert>

#include "platform/core/Engine.h"

namespace bl {

namespace {
// Serials carry a fixed high pattern, so a handle is recognisable in raw memory (copy checks
// look for Refs a component forgot to list) and never equals an ordinary small number.
constexpr uint64_t kSerialBase = 0x5EA1'0000'0000'0000ull;
std::atomic<uint64_t> nextSerial{kSerialBase + 1};
}

ObjectHandle ObjectRegistry::Register(Object& object) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  const uint64_t serial = nextSerial.fetch_add(1, std::memory_order_relaxed);
  slots_[slot] = {&object, serial};
  return {slot, serial};
}

void ObjectRegistry::Release(Object& object) {
  const ObjectHandle h = object.handle_;
  if (h.slot == 0 || h.slot >= slots_.size() || slots_[h.slot].serial != h.serial) return;
  slots_[h.slot] = {};
  free_.push_back(h.slot);
  object.handle_ = {};
}

Object::Object() {
  assert(Engine::Exists() && "engine objects need a live bl::Engine");
  handle_ = Engine::Current().Registry().Register(*this);
}

Object::Object(const Object&) : Object() {}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (handle_.slot != 0 && Engine::Exists()) Engine::Current().Registry().Release(*this);
  handle_ = {};
}

Object* ResolveHandle(const ObjectHandle& handle) {
  return Engine::Exists() ? Engine::Current().Registry().Resolve(handle) : nullptr;
}

}  // namespace bl
