#pragma once
// A page that opens on top of the current page without replacing it (the page stack is not
// touched). Both refresh steps do nothing here; a concrete dialog overrides what it needs.
#include "game/ui/framework/Zel_Page.h"

namespace Zel::UI {

class Zel_Dialog : public Zel_Page {
 public:
  void SetValues() override {}
  void SetValuesOnSceneLoad() override {}

 protected:
  Zel_Dialog() = default;
  Zel_Dialog(const Zel_Dialog&) = default;
};

}  // namespace Zel::UI
