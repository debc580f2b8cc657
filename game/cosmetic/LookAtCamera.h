#pragma once
// Turns a world-space label to face the battle's camera every frame. The camera is the battle
// manager's main camera, looked up whenever it is not known yet (the menu scene has no battle;
// a label there waits, doing nothing, until one exists).
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class LookAtCamera final : public bl::Behaviour {
  BL_COMPONENT(LookAtCamera)

  bl::Ref<bl::GameObject> camera;

 public:
  bl::GameObject* Camera() const { return camera.Get(); }

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(camera);
  }

 private:
  bool FindCamera();
};
