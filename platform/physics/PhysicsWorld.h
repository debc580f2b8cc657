#pragma once
// The physics world of the current engine: an engine system made on first use (by the first
// collider or body that becomes active, or by Physics::World()). In the Physics phase of every
// frame it runs fixed steps of fixedTimeStep() seconds of scaled time (time scale 0 freezes
// everything), at most maxStepsPerFrame() of them, dropping the rest of a slow frame. Before the
// steps it picks up transforms moved by code and changed shapes; after them it writes the bodies'
// poses back to their transforms and then delivers the contact reports collected during the steps
// (handlers may create, destroy, enable or disable anything).
//
// Layers 0-31 all collide with each other until SetLayerCollision says otherwise; the matrix
// applies to solid contacts and triggers alike (queries use their own layer mask instead).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace bl {

class Collider;
class Rigidbody;
class Transform;

namespace physics_detail {
class WorldImpl;
}

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the collider is destroyed
  Vec3 point{0};                 // world position where the ray meets the surface
  Vec3 normal{0};                // unit surface normal there
  float distance = 0;            // from the ray origin, metres
  Rigidbody* rigidbody() const;  // the collider's body, or nullptr
  Transform* transform() const;  // the collider's transform, or nullptr without a hit
};

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr float kDefaultFixedTimeStep = 0.02f;
  static constexpr int kDefaultMaxStepsPerFrame = 5;
  static constexpr float kMaxRayDistance = 1e6f;  // longer rays are cut here

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnPhase(FramePhase phase) override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& acceleration);  // default (0, -9.81, 0)

  // Whether colliders on layers a and b meet (both orders). Layers outside 0-31 log a line.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetIgnoreLayerCollision(int a, int b) const;

  float fixedTimeStep() const;
  void SetFixedTimeStep(float seconds);  // > 0
  int maxStepsPerFrame() const;
  void SetMaxStepsPerFrame(int steps);   // >= 1
  uint64_t stepCount() const;            // fixed steps run so far
  uint64_t bodyRebuildCount() const;     // body shapes (re)built so far; for diagnostics

  // The first collider hit by the ray from `origin` along `direction` (any length; a zero
  // direction hits nothing) within maxDistance, on a layer in layerMask (bit n = layer n).
  // Triggers count when hitTriggers is set. A ray starting inside a volume does not hit it.
  // Bodies are seen where the last step left them; colliders added since, where they are now.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
               RaycastHit& out);
  // Adds every collider touching the sphere to `out` (each once) and returns how many it added.
  int OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                    bool hitTriggers = true);

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// Short forms on the current engine's world.
namespace Physics {
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
PhysicsWorld& World();
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
             RaycastHit& out);
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& out);
int OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                  bool hitTriggers = true);
void SetLayerCollision(int a, int b, bool collide);
bool GetIgnoreLayerCollision(int a, int b);
Vec3 Gravity();
void SetGravity(const Vec3& acceleration);
}  // namespace Physics

}  // namespace bl
