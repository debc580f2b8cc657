#pragma once
// The shop page. Here: its registration and its 3D stage, which the back action hides.
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ShopPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(ShopPage)

 public:
  static inline bl::Ref<ShopPage> instance;
  // The shop's 3D stage (child "Shop Model Position" is where the previewed character stands).
  bl::Ref<bl::GameObject> shop3DObject;

  void SetValues() override {}
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
    if (shop3DObject) shop3DObject->SetActive(false);
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(shop3DObject);
  }
};
