/*
 * Turns calls for a movement or a death into animator triggers and passes clip events on to the
 * monster above the model. Movement calls share one helper that compares and records the state
 * before firing; the two death calls write Dead, a state the helper refuses to leave. Callers that
 * use SetAnimatorTrigger directly bypass this state, so it neither blocks them nor learns of them.
 */
#include "game/enemies/CharacterAnimatorController.h"

#include "game/enemies/AnimationTags.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/ui/HUDPage.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kTag = "ANIM";
using State = CharacterAnimatorController::MovementAniamtionState;
}  // namespace

void CharacterAnimatorController::Awake() { animator = gameObject().GetComponent<bl::Animator>(); }

void CharacterAnimatorController::SetAnimatorTrigger(std::string_view trigger) {
  // The rotation is reset even when there is no animator to receive the trigger.
  transform().SetLocalEulerAngles(bl::Vec3(0));
  if (bl::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

namespace {
// The shared rule of the state-keeping triggers.
void Move(CharacterAnimatorController& c, bl::NotCopied<State, State::Walk>& state, State own, std::string_view trigger) {
  // Running for ten frames fires once, while Run, Walk, Run fires three times. The state begins as
  // Walk, so a Walk call on a fresh character fires nothing.
  if (state == own || state == State::Dead) return;
  state = own;
  c.SetAnimatorTrigger(trigger);
}
}  // namespace

void CharacterAnimatorController::Walk() { Move(*this, movementState, State::Walk, AnimationTags::WalkTrigger); }
void CharacterAnimatorController::Run() { Move(*this, movementState, State::Run, AnimationTags::RunTrigger); }
void CharacterAnimatorController::Idle() { Move(*this, movementState, State::Idle, AnimationTags::IdleTrigger); }
void CharacterAnimatorController::Rage() { Move(*this, movementState, State::Rage, AnimationTags::RageTrigger); }
void CharacterAnimatorController::Pushback() {
  Move(*this, movementState, State::Pushback, AnimationTags::PushBackTrigger);
}
void CharacterAnimatorController::Stun() { Move(*this, movementState, State::Stun, AnimationTags::StunTrigger); }
void CharacterAnimatorController::Dance() { Move(*this, movementState, State::Dance, AnimationTags::DanceTrigger); }

void CharacterAnimatorController::Die() {
  if (movementState == State::Dead) return;
  movementState = State::Dead;
  SetAnimatorTrigger(AnimationTags::DieTrigger);
}

void CharacterAnimatorController::DieWithDuplicate() {
  // Shares Dead with Die, so whichever of the two comes first decides the animation and the other
  // is ignored.
  if (movementState == State::Dead) return;
  movementState = State::Dead;
  SetAnimatorTrigger(AnimationTags::DuplicateTrigger);
}

void CharacterAnimatorController::SetController(bl::AnimatorControllerPtr controller) {
  bl::Animator* a = animator.Get();
  if (!a) {
    bl::Log::Warning(kTag, "'", gameObject().name(), "' has no animator; its state graph stays unchanged");
    return;
  }
  // The recorded movement state survives the swap, so asking again for the movement already
  // recorded fires no trigger on the new graph.
  a->SetController(std::move(controller));
}

void CharacterAnimatorController::EnemyDuplicateAnimEvent() {
  // The monster is searched for upward because this behaviour sits on the model, a child of the
  // character.
  if (Enemy_Base* enemy = gameObject().GetComponentInParent<Enemy_Base>()) enemy->DuplicateAfterDie();
}

void CharacterAnimatorController::EnemyStartGameAnimEvent() {
  Enemy_Base* enemy = gameObject().GetComponentInParent<Enemy_Base>();
  if (!enemy) return;
  // Only the entrance that opens the battle starts it: a later monster still entering after the
  // battle ended must not bring it back (spawns, guns and the joystick would resume).
  GameManager* game = GameManager::instance.Get();
  if (game && !game->GameStarted && !game->IsOver()) {
    game->ChangeCamera(game->MainVirtualCamera.Get());
    // The range lists of the player and of the wall allies ignore monsters until this flag is set.
    // It is set before the interface lookups, so a missing page or joystick doesn't hold up the
    // battle.
    game->GameStarted = true;
    if (UI_Manager* ui = UI_Manager::instance.Get())
      if (HUDPage* hud = ui->GetPageOfType<HUDPage>())
        if (bl::FloatingJoystick* stick = hud->joystick.Get()) stick->gameObject().SetActive(true);
  }
  enemy->StartChasePlayer();
}

// Names are compared exactly, including case. The result is true for the two known events even if
// no monster was found to act on them, and false for other names.
bool CharacterAnimatorController::OnAnimationEvent(std::string_view name) {
  if (name == "EnemyStartGameAnimEvent") {
    EnemyStartGameAnimEvent();
    return true;
  }
  if (name == "EnemyDuplicateAnimEvent") {
    EnemyDuplicateAnimEvent();
    return true;
  }
  return false;
}
