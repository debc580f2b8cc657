#pragma once
// A power-up. It lies on the battlefield (dropped by a hurt monster) for destroyEstimatedTime
// seconds of scaled time unless the gunner walks into it; picked up, it plays its pick-up sound,
// turns its colliders off, plays "Destroy" on its animator and takes effect through Use. A plain item then joins the
// player's activatedItems (replacing any listed item of its type without calling its Final); the
// player counts usageTime down and calls Final, which removes the item's object, when it runs out.
//
// Contract with the player: the player applies an item by `type` alone, multiplying `value` into
// the statistic of that type every frame; Gun and MultiEffect items change no statistic.
// Without a player or a HUD the steps that need them are skipped.
#include <cstdint>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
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
  std::string itemName;            // the HUD tile's name
  float usageTime = 0;             // seconds of effect left once active; the player counts it down
  float value = 1;                 // multiplier on the statistic of `type`
  float destroyEstimatedTime = 0;  // seconds it lies on the field before it vanishes
  bl::TextureId iconImage = 0;     // the HUD tile's icon; for a gun item, the gun's picture
  bool used = false;               // picked up, or taken in by a bundle
  bool showInHUD = false;
  bl::Ref<bl::Animator> animator;  // gets "Destroy" on pick-up; may be absent
  bl::AudioClipPtr pickUpSoundClip;  // played flat on pick-up; may be absent

  // Per-frame step; empty in every kind (the player also calls it while the item is active).
  virtual void EffectTick() = 0;
  // Takes effect: replaces a listed item of the same type, joins the player's list and flashes
  // the HUD's power-boost sign. A Gun item does nothing here.
  virtual void Use();
  // End of effect: removes the item's object.
  virtual void Final();

  // Power-ups lying on the field now, waiting to be picked up (the tutorial points at them).
  static int OnTheField() { return lying_; }
  // No longer waiting on the field (picked up, or taken in by a bundle).
  void LeaveTheField();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override { EffectTick(); }
  void OnTriggerEnter(bl::Collider& other) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(animator);
  }

 protected:
  Item_Base() = default;
  Item_Base(const Item_Base&) = default;

 private:
  bl::Routine DestroyIfUnused();
  static inline int lying_ = 0;
  bl::NotCopied<bool> counted_;
};
