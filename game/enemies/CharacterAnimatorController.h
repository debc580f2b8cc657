#pragma once
// The wrapper every animated character drives its animator through, placed on the character's
// model (the child that carries the Animator, since clip events reach only behaviours on the
// animator's own object). It keeps the last movement animation so a movement triggered every
// frame fires once, locks the character once a death was triggered, and snaps the model's local
// rotation back to zero on every trigger.
//
// It also handles the two monster clip events: "EnemyDuplicateAnimEvent" (the split of a dying
// monster) and "EnemyStartGameAnimEvent" (the end of a monster's entrance, which for the first
// monster starts the battle).
#include <cstdint>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

class CharacterAnimatorController final : public bl::Behaviour {
  BL_COMPONENT(CharacterAnimatorController)

 public:
  enum class MovementAniamtionState : int32_t {
    Walk = 0,
    Run = 1,
    Idle = 2,
    Rage = 3,
    Pushback = 4,
    Stun = 5,
    Dance = 6,
    Dead = 7,
  };

 private:
  bl::Ref<bl::Animator> animator;  // the one on this object, looked up when created; may be absent
  bl::NotCopied<MovementAniamtionState, MovementAniamtionState::Walk> movementState;

 public:
  // Zeroes the local rotation and fires the trigger; no state check.
  void SetAnimatorTrigger(std::string_view trigger);
  // Each fires its trigger unless the state already reads its own or Dead.
  void Run();
  void Walk();
  void Idle();
  void Dance();
  void Rage();
  void Pushback();
  void Stun();
  // Enter Dead and fire "Die" / "Duplicate", unless already dead.
  void Die();
  void DieWithDuplicate();
  // Replaces the animator's state graph; without an animator it does nothing (one log line).
  void SetController(bl::AnimatorControllerPtr controller);

  // Clip events.
  void EnemyDuplicateAnimEvent();
  // Camera, flag and joystick only while the battle has neither started nor ended; the monster
  // sets off in every case.
  void EnemyStartGameAnimEvent();

  MovementAniamtionState MovementState() const { return movementState; }
  bl::Animator* GetAnimator() const { return animator.Get(); }

  void Awake() override;
  bool OnAnimationEvent(std::string_view name) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(animator);
  }
};
