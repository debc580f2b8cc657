#pragma once
// What a behaviour is told when its collider starts touching another solid collider
// (Behaviour::OnCollisionEnter). Every pointer is valid during the callback only; keep a
// Ref<T> to anything needed later.
#include <array>

#include "platform/core/Math.h"

namespace bl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};           // world position, midway between the two surfaces
  Vec3 normal{0};          // unit length, pointing from the other collider toward this one
  float separation = 0;    // metres; negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr when it is static
  Transform* transform = nullptr;    // the other body's transform, or the other collider's without a body
  GameObject* gameObject = nullptr;  // the object of `transform`
  Collider* thisCollider = nullptr;  // the receiving side's collider
  // The other side's linear velocity minus this side's, taken just before the step in which the
  // two met (so an impact still shows its speed), in metres per second.
  Vec3 relativeVelocity{0};
  int contactCount = 0;              // 1 to kMaxContacts
  std::array<ContactPoint, kMaxContacts> contacts{};
};

}  // namespace bl
