#pragma once
// The gunner the player steers. Every frame while alive, in this order: the invincibility
// countdown, the range list's clean-up, the power-up countdown, the statistics (speed, damage,
// fire interval, range) recomputed from the gun's factors and the active power-ups, the run on
// the joystick, and the automatic shot at the first monster in range.
//
// A hit (the Health setter) is ignored while invincible; otherwise the bar hears of it, the gunner
// turns invincible for maxInvinsibleTime on layer 13 (12 again after) and blinks with the
// invincibility material: red rim for 1 s, white for 0.1 s, then 0.1 s each between that material
// and the body's own. The blink uses a private copy of invinsibleMaterial and tints only while that
// copy is shown, so the skin's shared materials are never written. Health 0 or below ends the
// battle as lost, once, and freezes the body.
//
// When the battle starts, the bought upgrades (UpgradeTable) scale the gun's damage and fire
// interval under the power-ups' factors and raise the maximum health; the gunner starts full. A
// monster's contact still removes a quarter of the health before upgrades, so the extra health
// is extra hits.
//
// Stopping after a run sets off the area blast once. Main loop only; every timer and routine runs
// on scaled time.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/VirtualCamera.h"

class CharacterAnimatorController;
class DamageInRange;
class Guns_Base;
class HealthBar_Base;
class Item_Base;
class PlayerFireRangeObject;

class PlayerControl final : public bl::Behaviour {
  BL_COMPONENT(PlayerControl)

 public:
  // One renderer of the body with the material it had when the entry was made.
  class SwitchableMeshChilds {
   public:
    SwitchableMeshChilds() = default;
    explicit SwitchableMeshChilds(bl::GameObject& obj);
    SwitchableMeshChilds(bl::GameObject& obj, std::shared_ptr<bl::Material> defaultMaterial);

    // Rim red (1, 0, 0, 1) or white (1, 1, 1, 1), only while the material given by Switch is shown.
    void SwitchRed(bool red);
    void Switch(std::shared_ptr<bl::Material> otherMat);
    // The remembered material back, if it and the renderer still exist.
    void SwitchBack();

    bl::GameObject* Object() const { return obj.Get(); }
    const std::shared_ptr<bl::Material>& DefaultMaterial() const { return defaultMaterial; }
    void VisitRefs(bl::RefVisitor& v) { v(obj); }

   private:
    bl::Ref<bl::GameObject> obj;
    std::shared_ptr<bl::Material> defaultMaterial;
    std::shared_ptr<bl::Material> switchedMaterial;  // what Switch put there last
  };

  static inline bl::Ref<PlayerControl> instance;

  float movementSpeed = 4;  // recomputed every frame
  bl::Ref<bl::VirtualCamera> virtualCamera;  // the end-of-level shot

 private:
  bl::Ref<Guns_Base> currentGun;  // a copy in the hand

 public:
  bl::Ref<Guns_Base> defaultGun;  // template
  bl::Ref<bl::GameObject> gunParent;  // not read
  std::shared_ptr<bl::Material> invinsibleMaterial;  // the blink's; a private copy is shown
  bl::Ref<bl::Transform> gunHand;  // every gun copy is made as its child
  bl::Ref<bl::GameObject> meshParent;  // root of the body's renderers
  // The active power-ups in order of activation; power-ups add themselves. Destroyed entries are
  // dropped (without Final) at the next frame.
  std::vector<bl::Ref<Item_Base>> activatedItems;

 private:
  bl::Ref<bl::Rigidbody> rb;

 public:
  int maxHealth = 100;  // raised by the HEALTH upgrade when the battle starts

 private:
  int health = 100;  // starts at 100 whatever maxHealth is

 public:
  bl::Ref<HealthBar_Base> healthBar;
  bl::Ref<PlayerFireRangeObject> fireRangeObject;
  bl::Ref<CharacterAnimatorController> characterAnimatorController;

 private:
  int normalPlayerLayer = 12;
  int invinsiblePlayerLayer = 13;
  float invinsibleTime = 0;  // maxInvinsibleTime once created; may go negative

 public:
  float maxInvinsibleTime = 3;

 private:
  bl::NotCopied<std::vector<SwitchableMeshChilds>> switchableMeshChilds;

 public:
  bl::Ref<bl::GameObject> PowerUpSignObject;  // shown while a power-up runs
  bl::Ref<DamageInRange> damageInRangeObject;

 private:
  // The bought upgrades' factors, set by ApplyUpgrades; 1 and the unraised maximum before.
  bl::NotCopied<float, 1> upgradeDamageFactor;
  bl::NotCopied<float, 1> upgradeIntervalFactor;
  bl::NotCopied<int, -1> baseMaxHealth;  // -1: not applied yet

 private:
  bool movementIsZero = true;
  bl::NotCopied<std::shared_ptr<bl::Material>> invinsibleMaterialCopy;
  bl::NotCopied<uint32_t> reportedMissing;  // absent references already logged, one bit each

 public:
  Guns_Base* CurrentGun() const;
  // Equips a fresh copy of the gun template `gun` in the hand (under the player without a hand).
  void CurrentGun(const Guns_Base* gun);
  bool IsAlive() const { return health > 0; }
  // Reads the saved upgrade levels: damage and interval factors, maximum and current health.
  // Once per battle; later calls change nothing.
  void ApplyUpgrades();
  float UpgradeDamageFactor() const { return upgradeDamageFactor; }
  float UpgradeIntervalFactor() const { return upgradeIntervalFactor; }
  // What a monster's contact removes: a quarter of the maximum before upgrades.
  int HitDamage() const { return (baseMaxHealth.get() < 0 ? maxHealth : baseMaxHealth.get()) / 4; }
  int Health() const { return health; }
  void Health(int value);

  float InvinsibleTime() const { return invinsibleTime; }
  bool MovementIsZero() const { return movementIsZero; }
  // The private copy of invinsibleMaterial the blink shows (null before the first hit).
  const std::shared_ptr<bl::Material>& InvinsibleMaterialShown() const { return invinsibleMaterialCopy; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(virtualCamera);
    v(currentGun);
    v(defaultGun);
    v(gunParent);
    v(gunHand);
    v(meshParent);
    v(activatedItems);
    v(rb);
    v(healthBar);
    v(fireRangeObject);
    v(characterAnimatorController);
    v(switchableMeshChilds.get());
    v(PowerUpSignObject);
    v(damageInRangeObject);
  }

 private:
  void CheckInvinsible();
  void SetEnemiesList();
  void UpdateActivatedItems();
  void SetValues();
  void CheckMove();
  void AttackCheck();
  void MakeInvinsible();
  bl::Routine InvinsibleRoutine(std::vector<SwitchableMeshChilds> entries);
  void Die();
  // One log line per absent reference named by `bit`.
  void ReportMissing(uint32_t bit, const char* what);
};
