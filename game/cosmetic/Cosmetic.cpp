#include "game/cosmetic/ButtonAnimationContoller.h"
#include "game/cosmetic/ButtonState.h"
#include "game/cosmetic/DockButtonBouncing.h"
#include "game/cosmetic/LookAtCamera.h"
#include "game/cosmetic/Move.h"

void LookAtCamera::Start() {}
void LookAtCamera::LateUpdate() {}
bool LookAtCamera::FindCamera() { return false; }
void Move::Start() {}
void Move::Update() {}
void ButtonState::OnButtonPressed() {}
void ButtonState::OnButtonRelease() {}
void ButtonState::OnButtonClick() {}
void ButtonAnimationContoller::OnEnable() {}
void ButtonAnimationContoller::OnButtonPressed() {}
void ButtonAnimationContoller::OnButtonRelease() {}
void DockButtonBouncing::Start() {}
void DockButtonBouncing::StopBouncing() {}
