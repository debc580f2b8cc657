#pragma once
// A power-up dropped by a hurt monster. Here: what a monster's drop reads of a template (its type,
// and for a gun power-up the gun it hands out); picking up, timers and effects come with the
// power-ups' own work.
#include <cstdint>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"

class Item_Base : public bl::Behaviour {
 public:
  enum class ItemTypes : int32_t {
    Gun = 0,
    MovementSpeed = 1,
    AttackDamage = 2,
    AttackRange = 3,
    FireRate = 4,
    MultiEffect = 5,
  };

  ItemTypes type = ItemTypes::Gun;
  std::string itemName;
  float usageTime = 0;             // seconds of effect left once active
  float value = 1;                 // multiplier on the statistic of `type`
  float destroyEstimatedTime = 0;  // seconds it lies on the field
  bl::TextureId iconImage = 0;
  bool used = false;
  bool showInHUD = false;
  bl::Ref<bl::Animator> animator;

  virtual void EffectTick() = 0;
  virtual void Use() {}
  virtual void Final() {}

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(animator);
  }

 protected:
  Item_Base() = default;
  Item_Base(const Item_Base&) = default;
};
