#pragma once
// The main menu page the game opens on and returns to after every level. It registers itself as
// the instance when its scene loads; opening it restores the time scale and wires the start
// button, its one control.
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class MenuPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(MenuPage)

 public:
  static inline bl::Ref<MenuPage> instance;

 private:
  bl::Ref<bl::Button> startButton;  // scene data: starts the level

 public:
  // Scene data: wires the start button (the menu scene's builder calls it).
  void SetStartButton(bl::Button* button) { startButton = button; }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(startButton);
  }
};
