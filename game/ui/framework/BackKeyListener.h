#pragma once
// Turns the back key into a press of the top page's back button: the first active, interactable
// BackBTN_Element among the items of the page on top of the UI manager's stack. A page without
// one (the HUD, the end pages) ignores the key, so it never brings the menu up over a running
// level. Lives beside the UI manager.
#include "platform/core/Behaviour.h"

namespace Zel::UI {

class BackKeyListener final : public bl::Behaviour {
  BL_COMPONENT(BackKeyListener)

 public:
  // Presses the top page's back button; false when there is none to press.
  static bool PressBack();

  void Update() override;
};

}  // namespace Zel::UI
