#pragma once
// An ally roaming the field. While its gun is ready it hunts: it runs toward the nearest living
// monster (by |dx| + |dz|; the first listed of equally near ones) and, in the ChasingEnemy state,
// offers its gun a level shot at the first monster in its firing range (a sphere trigger on its
// object, as wide as the gun's fireRangeFactor). While the gun is not ready and a monster is in
// range it flees from the nearest monster, and keeps fleeing for runAwayTime seconds after the
// last such frame. With the gun not ready and nobody in range it idles, keeping its velocity (the
// body's drag slows it).
//
// The run heads for 100 x the offset to the monster (its negation when fleeing) taken as a world
// point, not added to the ally's own position: near the origin that is toward (or away from) the
// monster; far from it the heading bends toward that point.
//
// A monster's body touching it calls Die: once only. The battle keeps a list of these allies and,
// when it ends, removes this behaviour (the body stays). Without a gun it stands idle.
#include <cstdint>
#include <vector>

#include "game/enemies/CharacterAnimatorController.h"
#include "game/weapons/Guns_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

class Enemy_Base;

enum class FieldDummyState : int32_t {
  Idle = 0,
  ChasingEnemy = 1,
  Running = 2,
};

class FieldDummies_Base : public bl::Behaviour {
 public:
  bool isAlive = true;
  std::vector<bl::Ref<Enemy_Base>> inSightEnemies;  // in order of entry; the first is the target
  bl::Ref<Guns_Base> currentGun;
  bl::Ref<CharacterAnimatorController> animation;
  float runAwayTime = 2;  // seconds a flight lasts at least

 private:
  float runAwayTimeRemaining = 0;  // seconds; keeps falling below 0
  FieldDummyState currentState = FieldDummyState::Idle;

 public:
  float movementSpeed = 5;  // before the gun's moveSpeedFactor

 private:
  bl::Ref<bl::Rigidbody> rb;                   // the one on this object, found when created
  bl::Ref<bl::SphereCollider> rangeCollider;   // the one on this object, found when created

 public:
  FieldDummyState CurrentState() const { return currentState; }
  // Writing Running also restarts the flight timer; any other state is ignored while it runs.
  void CurrentState(FieldDummyState state);
  float RunAwayTimeRemaining() const { return runAwayTimeRemaining; }

  // A monster ran into it: it stops, falls ("Die"), its body turns kinematic and its solid
  // colliders go. Only the first call does anything.
  void Die();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(bl::Collider& other) override;
  void OnTriggerExit(bl::Collider& other) override;
  void VisitRefs(bl::RefVisitor& v) override;

 protected:
  FieldDummies_Base() = default;
  FieldDummies_Base(const FieldDummies_Base&) = default;

 private:
  void Move();
  void Flee();
  void Hunt();
  void Head(float aimX, float aimZ);
  void Trigger(const char* name);
  // The nearest living monster of the battle and its offset from this ally; null when none.
  const Enemy_Base* Nearest(bl::Vec3& offset) const;
};
