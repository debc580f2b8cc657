#pragma once
// A placeholder item of the layouts; it shows nothing of its own.
#include "game/ui/framework/UI_Elements.h"

namespace Zel::UI {

class AlliesCount_Item final : public UI_Elements {
  BL_COMPONENT(AlliesCount_Item)

 public:
  void SetValues() override {}
};

}  // namespace Zel::UI
