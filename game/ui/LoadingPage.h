#pragma once
// The page shown while a level finishes loading after the player asked to start.
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"

class LoadingPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(LoadingPage)

 public:
  static inline bl::Ref<LoadingPage> instance;

  void SetValues() override {}
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
};
