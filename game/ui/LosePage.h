#pragma once
// The page opened when the battle is lost. It registers itself as the instance when its scene
// loads and has no content of its own.
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"

class LosePage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(LosePage)

 public:
  static inline bl::Ref<LosePage> instance;

  void SetValues() override {}
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
};
