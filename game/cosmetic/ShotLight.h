#pragma once
// Turns the level's key light to come from over the shoulder of a close-up camera while that
// camera is live. The battle light falls from the south onto what the battle camera sees; the end
// shot looks back at the gunner from the north, where everything facing it would stand in shadow.
// The light returns to its battle angle when the close-up ends.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"

class ShotLight final : public bl::Behaviour {
  BL_COMPONENT(ShotLight)

 public:
  bl::Ref<bl::VirtualCamera> shot;  // scene data: the close-up
  float degreesDown = 45;           // how steeply the light falls in the close-up
  float degreesAside = 35;          // how far it comes from the camera's left

  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(shot);
  }

 private:
  bl::NotCopied<bool> turned_;
  bl::NotCopied<bl::Quat> battle_;
};
