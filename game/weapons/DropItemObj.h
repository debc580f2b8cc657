#pragma once
// A holder of a dropped power-up that removes its own object destroyTime seconds (scaled) after
// its first frame.
#include "game/weapons/Item_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class DropItemObj final : public bl::Behaviour {
  BL_COMPONENT(DropItemObj)

 public:
  bl::Ref<Item_Base> item;
  float destroyTime = 0;  // seconds

  // Removes the holder's object.
  void Use();

  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(item);
  }

 private:
  bl::Routine DestroyLater();
};
