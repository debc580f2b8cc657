#pragma once
// An ally standing on a wall. It never moves (its body is frozen on every axis): it lists the
// monsters entering its firing range (a sphere trigger on its object, as wide as the gun's
// fireRangeFactor), turns toward the first listed one and offers its gun a level shot at it every
// frame; while it has targets it bends down through the IK solver (every joint of the chain gets
// the recorded default frame turned by rotFactor) and straightens up when none are left.
//
// A body tagged "WallDestructionCollision" that strikes it (the debris of its broken wall) knocks
// it off: its body is freed and flung by a random impulse (x in [-F, F], y in [0, F/3], z in
// [-F, F], drawn in that order, F = shotForceValue) at the body's mass of the moment, which then
// becomes 0.5; it plays "Die" and is removed 3 s later. Every tagged hit does this again.
//
// The battle keeps a list of these allies and, when it ends, removes this behaviour (the body
// stays). A missing gun, body, range or IK solver skips the steps that need it (one log line).
#include <vector>

#include "game/enemies/CharacterAnimatorController.h"
#include "game/weapons/Guns_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/IkSolver.h"

class Enemy_Base;

class WallDummies_Base : public bl::Behaviour {
 private:
  bool isAlive = true;  // false once knocked off

 public:
  std::vector<bl::Ref<Enemy_Base>> inSightEnemies;  // in order of entry; the first is the target
  bl::Ref<Guns_Base> currentGun;
  bl::Ref<CharacterAnimatorController> animation;

 private:
  bl::Ref<bl::Rigidbody> rb;  // the one on this object, found when created

 public:
  float shotForceValue = 50;  // strength of the impulse that knocks it off

 private:
  bl::Ref<bl::SphereCollider> rangeCollider;  // the one on this object, found when created

 public:
  bl::Ref<bl::IkSolver> iK;
  bl::Quat rotFactor{1, 0, 0, 0};  // turn added to the joints' default rotation while looking down

 private:
  bl::Quat defaultRotVal{1, 0, 0, 0};  // of the chain's last joint, recorded on the first frame
  bl::Vec3 defaultPosVal{0};
  bool lookingDown = false;

 public:
  // Between the upright pose and the looking-down one.
  void ToggleLook();

  bool IsAlive() const { return isAlive; }
  bool LookingDown() const { return lookingDown; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(bl::Collider& other) override;
  void OnTriggerExit(bl::Collider& other) override;
  void OnCollisionEnter(const bl::Collision& collision) override;
  void VisitRefs(bl::RefVisitor& v) override;

 protected:
  WallDummies_Base() = default;
  WallDummies_Base(const WallDummies_Base&) = default;
};
