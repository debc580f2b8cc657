#pragma once
// The gear that opens and closes the settings panel. It keeps its own idea of whether the panel
// is open: when something else closed the panel (a level starting closes everything), the next
// press "closes" it again and only the press after that opens it.
#include "game/ui/framework/UI_Elements.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace Zel::UI {

class Setting_Item final : public UI_Elements {
  BL_COMPONENT(Setting_Item)

 private:
  bl::Ref<bl::Button> button;
  bool settingIsActive = false;

 public:
  // Scene data.
  void SetButton(bl::Button* gear) { button = gear; }
  bool SettingIsActive() const { return settingIsActive; }

  void SetValues() override;
  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(button);
  }
};

}  // namespace Zel::UI
