#pragma once
// The battle HUD page. It registers itself as the instance when its scene loads and holds the
// joystick the battle reads, its one control.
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
