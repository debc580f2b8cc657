#pragma once
// A panel of the shop page, looked up by type through the UI manager.
#include "platform/core/Behaviour.h"

class Zel_ShopPanel : public bl::Behaviour {
 public:
  virtual void SetPanelValuesOnLoad() = 0;
  virtual void CreateItems() = 0;

 protected:
  Zel_ShopPanel() = default;
  Zel_ShopPanel(const Zel_ShopPanel&) = default;
};
