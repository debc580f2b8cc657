/*
 * Small scene effects driven by engine callbacks, sharing no state with one another. The button
 * handlers and the dock button set named triggers on an animator and do nothing when there is
 * none. Move keeps a target point that key presses shift, and its object glides after it. The
 * label and the light work in LateUpdate, so they see what the frame's Update calls have moved.
 */
#include <cmath>

#include "game/cosmetic/ButtonAnimationContoller.h"
#include "game/cosmetic/ButtonState.h"
#include "game/cosmetic/DockButtonBouncing.h"
#include "game/cosmetic/LookAtCamera.h"
#include "game/cosmetic/Move.h"
#include "game/cosmetic/ShotLight.h"
#include "game/flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

// --- LookAtCamera ----------------------------------------------------------------------------

void LookAtCamera::Start() { FindCamera(); }

bool LookAtCamera::FindCamera() {
  if (camera) return true;
  GameManager* game = GameManager::instance.Get();
  if (!game || !game->mainCamera) return false;
  camera = &game->mainCamera->gameObject();
  return true;
}

void LookAtCamera::LateUpdate() {
  if (!FindCamera()) return;
  const bl::Vec3 target = camera->transform().position();
  // With the camera exactly at the label's position there is no direction to face, so the rotation
  // stays as it is.
  if (target != transform().position()) transform().LookAt(target);
}

// --- Move ------------------------------------------------------------------------------------

void Move::Start() { pos = transform().position(); }

void Move::Update() {
  const bl::Input& input = bl::Input::Current();
  if (input.GetKeyDown(bl::Key::D)) pos.x -= spacing;
  if (input.GetKeyDown(bl::Key::A)) pos.x += spacing;
  const bl::Vec3 at = transform().position();
  const bl::Vec3 toTarget = pos - at;
  const float distance = glm::length(toTarget);
  const float step = speed * bl::Time::DeltaTime();
  // Lands exactly once a step covers what is left, so it cannot overshoot. At speed 1.5 a 0.02 s
  // frame gives a step of 0.03, which is 3% of a distance of 1. The zero test keeps a negative
  // speed from dividing by 0.
  if (distance <= step || distance == 0) transform().SetPosition(pos);
  else transform().SetPosition(at + toTarget * (step / distance));
}

// --- button animations -----------------------------------------------------------------------

void ButtonState::OnButtonPressed() {
  if (buttonAnimator) buttonAnimator->SetTrigger("Pressed");
}
void ButtonState::OnButtonRelease() {
  if (buttonAnimator) buttonAnimator->SetTrigger("Release");
}
void ButtonState::OnButtonClick() {
  if (buttonAnimator) buttonAnimator->SetTrigger("Click");
}

void ButtonAnimationContoller::OnEnable() { buttonAnimator = bl::Ref<bl::Animator>(gameObject().GetComponent<bl::Animator>()); }
void ButtonAnimationContoller::OnButtonPressed() {
  if (bl::Animator* animator = buttonAnimator.Get()) animator->SetTrigger("Pressed");
}
void ButtonAnimationContoller::OnButtonRelease() {
  if (bl::Animator* animator = buttonAnimator.Get()) animator->SetTrigger("Release");
}

void DockButtonBouncing::Start() {
  if (bl::Animator* animator = gameObject().GetComponent<bl::Animator>()) animator->SetTrigger("Bounce");
}
void DockButtonBouncing::StopBouncing() {
  if (bl::Animator* animator = gameObject().GetComponent<bl::Animator>()) animator->SetTrigger("StopBounce");
}

// --- ShotLight -------------------------------------------------------------------------------

void ShotLight::LateUpdate() {
  const bl::VirtualCamera* camera = shot.Get();
  const bool live = camera && camera->priority > 0;
  if (live == turned_.get()) {
    if (!live) return;
  } else if (live) {
    // Saved only on the change to live: a frame later the rotation is already the close-up's.
    battle_ = transform().rotation();
    turned_ = true;
  } else {
    transform().SetRotation(battle_.get());
    turned_ = false;
    return;
  }
  // Along the camera's view, turned aside and pitched down: the lit faces are the ones it sees.
  const bl::Vec3 view = camera->transform().forward();
  // atan2(x, z) is 0 for a view along +z and 90 degrees along +x; with 35 aside, the latter gives
  // a heading of 55.
  const float heading = glm::degrees(std::atan2(view.x, view.z)) - degreesAside;
  transform().SetEulerAngles({degreesDown, heading, 0});
}
