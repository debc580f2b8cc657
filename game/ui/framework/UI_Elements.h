#pragma once
// A widget of a page that can refresh itself. Opening its page sets its active flag and calls
// SetValues; closing the page clears the flag.
#include "platform/core/Behaviour.h"

namespace Zel::UI {

class UI_Elements : public bl::Behaviour {
 public:
  virtual void SetValues() = 0;

 protected:
  UI_Elements() = default;
  UI_Elements(const UI_Elements&) = default;
};

}  // namespace Zel::UI
