#pragma once
// A bullet: a trigger volume on a dynamic body (gravity off) flying along its forward axis at
// `speed`, renewed every frame. It hurts the first monster it enters and is removed on it, on a
// wall, or when `lifeTime` (scaled seconds) drops below 0. A bullet of the player also charges
// the player's area blast with its full damage.
//
// A bullet fired through the level's BulletPool is parked there when it is done, instead of being
// destroyed, and flies again as a later shot; one made any other way is destroyed.
//
// A bullet hurts once: destruction waits for the end of the frame, so a second monster entered
// in the same physics step would otherwise be hurt too.
//
// Triggers are not swept: templates keep speed x the 0.02 s physics step below the smallest
// monster's width, so no bullet skips a monster between two steps (ten frames per second run five
// steps a frame).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/physics/Rigidbody.h"

class BulletPool;

class Bullet_Base : public bl::Behaviour {
 public:
  float speed = 0;  // world units per second

 private:
  int damage = 0;  // set by the gun

 public:
  float lifeTime = 15;  // seconds left

 private:
  bool shootingFromPlayer = false;  // set by the gun

 public:
  bl::Ref<bl::GameObject> destinationObj;  // what the gun fired at; the flight does not steer

 private:
  bl::Ref<bl::Rigidbody> rb;  // its own, found when created
  bl::NotCopied<bool> spent;  // it has hurt a monster

 public:
  bl::Ref<bl::GameObject> enemyShotImpact;  // template, stuck to the monster hit; may be absent

  void SetDamage(int damage, bool shootingFromPlayer);
  // Velocity = forward x speed.
  virtual void Move();

  int Damage() const { return damage; }
  bool ShootingFromPlayer() const { return shootingFromPlayer; }
  bool Spent() const { return spent; }
  // Waiting in its pool for the next shot: it neither moves nor hurts.
  bool Parked() const { return parked; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(bl::Collider& other) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(destinationObj);
    v(rb);
    v(enemyShotImpact);
    v(pool.get());
    v(looks.get());
  }

 protected:
  Bullet_Base() = default;
  Bullet_Base(const Bullet_Base&) = default;

 private:
  friend class BulletPool;
  // Back to its pool, or destroyed without one.
  void Finish();

  bl::NotCopied<bl::Ref<BulletPool>> pool;  // the pool that made it, if any
  bl::NotCopied<int, -1> shelf;             // its template's place in that pool
  bl::NotCopied<int> slot;                  // its parking spot
  bl::NotCopied<bool> parked;
  // Its renderers, switched off while parked; gathered once by the pool.
  bl::NotCopied<std::vector<bl::Ref<bl::Renderer>>> looks;
};
