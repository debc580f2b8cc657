/*
 * Wires the back and gear buttons to the UI manager and turns keys into clicks. The back key and
 * the resume half of the pause key go through the button's own onClick, so they do what a press on
 * the screen would, and a button that is not interactable stops them too.
 */
#include "game/flow/GameManager.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/framework/BackBTN_Element.h"
#include "game/ui/framework/BackKeyListener.h"
#include "game/ui/framework/Setting_Item.h"
#include "platform/input/Input.h"

namespace Zel::UI {

void BackBTN_Element::SetValues() {
  bl::Button* button = backButton.Get();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([] {
    if (UI_Manager::instance) UI_Manager::instance->OnBackPressed();
  });
}

void Setting_Item::SetValues() {
  bl::Button* gear = button.Get();
  if (!gear) return;
  gear->onClick.RemoveAllListeners();
  // The listener holds a reference instead of a bare `this`, so a click after the gear is gone is
  // noticed and ignored.
  bl::Ref<Setting_Item> self(this);
  gear->onClick.AddListener([self] {
    if (!self) return;
    const bool wasOpen = self->settingIsActive;
    self->settingIsActive = !wasOpen;
    UI_Manager* ui = UI_Manager::instance.Get();
    if (!ui) return;
    if (wasOpen) ui->CloseDialog(SettingDialog::instance.Get());
    else ui->OpenDialog(SettingDialog::instance.Get());
  });
}

bool BackKeyListener::PressBack() {
  UI_Manager* ui = UI_Manager::instance.Get();
  Zel_Page* top = ui ? ui->TopPage() : nullptr;
  if (!top || !top->gameObject().activeInHierarchy()) return false;
  for (const bl::Ref<UI_Elements>& item : top->items) {
    // The cast gives null for other kinds of item and for an empty reference alike, so one test
    // skips both.
    auto* back = dynamic_cast<BackBTN_Element*>(item.Get());
    if (!back || !back->IsActiveAndEnabled()) continue;
    bl::Button* button = back->backButton.Get();
    if (!button || !button->IsInteractable()) continue;
    button->onClick.Invoke();
    return true;
  }
  return false;
}

bool BackKeyListener::PressPause() {
  UI_Manager* ui = UI_Manager::instance.Get();
  PauseDialog* pause = ui ? ui->GetDialogOfType<PauseDialog>() : nullptr;
  GameManager* game = GameManager::instance.Get();
  // A dialog leaves the page stack alone, so the HUD is still the top page while the pause dialog
  // is open and this test passes for resuming too.
  if (!pause || !game || !game->GameStarted || ui->TopPage() != ui->hud.Get()) return false;
  if (!pause->gameObject().activeSelf()) {
    ui->OpenDialog(pause);
    return true;
  }
  if (bl::Button* resume = pause->ResumeButton(); resume && resume->IsInteractable()) {
    resume->onClick.Invoke();
    return true;
  }
  return false;
}

void BackKeyListener::Update() {
  const bl::Input& input = bl::Input::Current();
  // Joined in one test, so both keys going down in the same frame still press the button once.
  if (input.GetKeyDown(bl::Key::Escape) || input.GetKeyDown(bl::Key::Back)) PressBack();
  if (input.GetKeyDown(bl::Key::P)) PressPause();
}

}  // namespace Zel::UI
