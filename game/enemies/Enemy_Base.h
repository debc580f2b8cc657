#pragma once
// A monster, as the battle reads it from a template: the templates it splits into and the virtual
// camera that frames its entrance, and the call the battle makes when it is over (GoAway, which
// leaves the monster where it is).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"

class Wall_Base;

class Enemy_Base : public bl::Behaviour {
 public:
  // Templates this monster splits into when it dies; empty for one that does not split. A
  // template must never be its own descendant (the level catalogue rejects such data at load).
  std::vector<bl::Ref<Enemy_Base>> childs;
  // Frames the entrance of a level's first monster.
  bl::Ref<bl::VirtualCamera> virtualCamera;

  virtual void OnHitObjects(Wall_Base& wall) = 0;

  // Sends the monster wandering once the battle is over.
  void GoAway() {}

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(childs);
    v(virtualCamera);
  }

 protected:
  Enemy_Base() = default;
  Enemy_Base(const Enemy_Base&) = default;
};
