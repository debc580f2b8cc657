#pragma once
// The page opened when a battle is won. Here: its registration and the advance of the saved level
// (which happens as the page opens, so a report made after opening it names the next level); the
// end shot, the counts and the next-level button come with the end pages' own work.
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
