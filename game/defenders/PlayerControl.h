#pragma once
// The gunner the player steers. Here: what the monsters need of it: its registration, its
// position (its transform), its health with the invincibility after a hit, its gun, and its death,
// which loses the battle. Steering, aiming, shooting and power-ups come with the shooters' work.
#include "game/enemies/CharacterAnimatorController.h"
#include "game/weapons/Guns_Base.h"
#include "game/weapons/HealthBar_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/VirtualCamera.h"

class PlayerControl final : public bl::Behaviour {
  BL_COMPONENT(PlayerControl)

 public:
  static inline bl::Ref<PlayerControl> instance;

  float movementSpeed = 4;
  bl::Ref<bl::VirtualCamera> virtualCamera;  // the end-of-level shot

 private:
  bl::Ref<Guns_Base> currentGun;  // a copy in the hand

 public:
  bl::Ref<Guns_Base> defaultGun;  // template
  bl::Ref<bl::Transform> gunHand;  // every gun copy is made as its child

 private:
  bl::Ref<bl::Rigidbody> rb;

 public:
  int maxHealth = 100;  // a monster's contact removes a quarter of it

 private:
  int health = 100;  // starts at 100 whatever maxHealth is

 public:
  bl::Ref<HealthBar_Base> healthBar;
  bl::Ref<CharacterAnimatorController> characterAnimatorController;

 private:
  int normalPlayerLayer = 12;
  int invinsiblePlayerLayer = 13;
  float invinsibleTime = 0;  // maxInvinsibleTime once created; may go negative

 public:
  float maxInvinsibleTime = 3;

  Guns_Base* CurrentGun() const { return currentGun.Get(); }
  // Equips a fresh copy of the gun template `gun` in the hand.
  void CurrentGun(const Guns_Base* gun);
  bool IsAlive() const { return health > 0; }
  int Health() const { return health; }
  // A hit: ignored while invincible; otherwise the bar hears of it, the gunner turns invincible
  // for maxInvinsibleTime, and a fall to 0 or below ends the battle as lost.
  void Health(int value);
  float InvinsibleTime() const { return invinsibleTime; }

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(virtualCamera);
    v(currentGun);
    v(defaultGun);
    v(gunHand);
    v(rb);
    v(healthBar);
    v(characterAnimatorController);
  }

 private:
  void CheckInvinsible();
  void MakeInvinsible();
  void Die();
};
