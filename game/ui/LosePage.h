#pragma once
// The page opened when the battle is lost. Here: its registration; the end shot, the counts and
// the retry button come with the end pages' own work.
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
