#pragma once
// The page opened when a battle is won. It registers itself as the instance when its scene loads
// and advances the saved level as it opens, so a report made after opening it names the next
// level. It has no content of its own.
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"

class WinPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(WinPage)

 public:
  static inline bl::Ref<WinPage> instance;

  void SetValues() override {
    if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get()) save->CurrentLevel(save->CurrentLevel() + 1);
  }
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
};
