#pragma once
// A back button on a page: it runs the UI manager's back action. The back key (Escape on a
// desktop, the phone's back key) presses the active back button of the top page, and nothing
// else (BackKeyListener).
#include "game/ui/framework/UI_Elements.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace Zel::UI {

class BackBTN_Element final : public UI_Elements {
  BL_COMPONENT(BackBTN_Element)

 public:
  bl::Ref<bl::Button> backButton;  // scene data

  void SetValues() override;
  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(backButton);
  }
};

}  // namespace Zel::UI
