#pragma once
// The battle HUD page. Here: its registration and the joystick the battle reads; the level label,
// health bar, gun picture, power-up tiles and pause button come with the HUD's own work.
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"
#include "platform/ui/FloatingJoystick.h"

class HUDPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(HUDPage)

 public:
  static inline bl::Ref<HUDPage> instance;

  bl::Ref<bl::FloatingJoystick> joystick;  // the steering control (scene data)

  void SetValues() override {}
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(joystick);
  }
};
