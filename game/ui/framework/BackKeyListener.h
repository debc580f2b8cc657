#pragma once
// Turns the back key into a press of the top page's back button: the first active, interactable
// BackBTN_Element among the items of the page on top of the UI manager's stack. A page without
// one (the HUD, the end pages) ignores the key, so it never brings the menu up over a running
// level. Lives beside the UI manager.
//
// The pause key (P, a controller's start button) opens the pause dialog over a running battle
// and, while it is open, presses its resume button.
#include "platform/core/Behaviour.h"

namespace Zel::UI {

class BackKeyListener final : public bl::Behaviour {
  BL_COMPONENT(BackKeyListener)

 public:
  // Presses the top page's back button; false when there is none to press.
  static bool PressBack();
  // Opens or resumes the pause dialog; false when there is no running battle.
  static bool PressPause();

  void Update() override;
};

}  // namespace Zel::UI
