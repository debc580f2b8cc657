#pragma once
// A monster: a rigid body with a capsule on its root (tag "Enemy"), a model child carrying the
// Animator and the animation wrapper, a numeric health bar on a child, marker points and a path
// line anchor. A per-frame state machine with one countdown drives it: it waits in Entry until its
// entry animation sets it off, chases the player (raging first), rages again while it shows the
// path to the wall point between itself and the player, runs at that point and bounces off
// stunned; hits stun it or knock it back; when it dies it pays coins and is removed, or splits
// into `childs`. After the battle it wanders between walls.
//
// Physics layers: 15 from creation until the first chase frame, 16 while chasing, 9 from the
// start of an attack and every frame once dead (the collision rules live in content).
//
// Main loop only. Every timer runs on scaled time and tests strictly below 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/ui/Canvas.h"

class CharacterAnimatorController;
class HealthBar_Base;
class Item_Base;
class Wall_Base;

class Enemy_Base : public bl::Behaviour {
 public:
  enum class EnemyState : int32_t {
    Idle = 0,
    Stuned = 1,
    Moving = 2,
    Chase = 3,
    PushBack = 4,
    MoveAround = 5,
    Tutorial = 6,
    Entry = 7,
    Dead = 8,
  };

  int damageAmount = 0;  // health a wall loses when this monster runs into it
  int maxHealth = 0;     // also sets the stun steps, the drop threshold and the kill reward
  int coinReward = -1;   // coins a kill pays; below 0: maxHealth / 10

 private:
  int health = 0;  // maxHealth once created; through Health

 public:
  bl::Ref<bl::GameObject> coinsEffect;  // template, created where the monster dies
  bl::Ref<bl::GameObject> playerShootDirection;
  bl::Ref<bl::GameObject> coinsEffectPosRef;
  bool canHit = false;  // shooters aim at it only while set; set when a chase starts
  int stunCount = 1;    // stun steps over the health
  float stunTimeMax = 0;
  float movementSpeedFactor = 0;  // the run at a wall
  float chaseSpeedFactor = 0;     // the walk toward the player and the wandering
  float rageTime = 1;             // seconds of each rage and of the path line
  std::vector<bl::Ref<bl::GameObject>> objectsForDeactivate;  // hidden when it splits
  // Templates this monster splits into when it dies; empty for one that does not split. A
  // template must never be its own descendant (the level catalogue rejects such data at load).
  std::vector<bl::Ref<Enemy_Base>> childs;
  std::vector<bl::Ref<Item_Base>> dropItemsPrefs;  // power-up templates it may drop
  float dropItemChance = 0;                        // 0 to 1
  bl::Ref<CharacterAnimatorController> animation;

 private:
  bl::Ref<bl::Rigidbody> rb;  // the one on this object, found when created
  EnemyState currentState = EnemyState::Entry;
  bl::Ref<Wall_Base> targetWall;         // destination while wandering
  bl::Ref<Wall_Base> tempLastHitedWall;  // the wall it damaged last
  float currentActionTime = 0;           // seconds; may go negative

 public:
  std::vector<bl::Ref<bl::GameObject>> raycastStartPoses;  // their average is the ray origin
  bl::Ref<bl::GameObject> pathRendererParent;               // the path line's anchor; may be absent
  bl::Ref<bl::GameObject> pathTrailRendererTemplate;        // never read
  bl::Vec2 pathLineRendererSpeedFactor{1, 0};               // texture units per second
  std::shared_ptr<bl::Material> pathLineRendererMaterial;
  float pathLineRendererWidth = 0;
  bool pathDrawed = false;              // never read
  bl::Ref<bl::Canvas> characterCanvas;  // never read
  bl::Ref<HealthBar_Base> healthBarNumeric;
  // Frames the entrance of a level's first monster.
  bl::Ref<bl::VirtualCamera> virtualCamera;
  bl::Ref<bl::FeedbackPlayer> feedbackEffects;  // may be absent
  float chaseMaxTime = 0;
  float chaseMinTime = 0;

 private:
  float activeChaseTime = 0;  // drawn for the running chase
  [[maybe_unused]] float currentChaseTime = 0;  // never read
  int selectTargetIndex = 0;   // failed targeting attempts in a row

 public:
  bl::Ref<bl::GameObject> spawnPointParent;  // turned toward the monsters' parent before a split
  bl::Ref<bl::GameObject> spawnPoint;        // where split-born monsters appear

 private:
  float startColliderRadius = -1;  // the capsule's own radius until restored, then -1
  int startColliderRemainingFrames = 1;
  bl::NotCopied<bl::RoutineHandle> moveRoutine;  // never read
  bl::NotCopied<bl::RoutineHandle> chaseRoutine;  // never read
  bl::NotCopied<bl::RoutineHandle> pathRendererRoutine;
  float pushBackForce = 0;
  bl::Vec3 mainWallTargetPos{0};  // the running attack's wall point; zero = none
  bool alredyDuplicated = false;

 public:
  bl::TextureId monsterImage = 0;  // the HUD's, the menu's and the end pages' picture

 private:
  bl::Ref<bl::CapsuleCollider> capsule;         // the one on this object, found when created
  bl::NotCopied<bl::Ref<bl::LineRenderer>> pathLine;  // the line on the anchor, while shown
  bl::NotCopied<std::vector<bl::Collider*>> touching;  // scratch for the touching-walls query

 public:
  int Health() const { return health; }
  // A hit or a heal: effects, bar, the HUD total, stun, drop roll and (once) death. Writes while
  // dead refresh the bar only.
  void Health(int value);
  bool isAlive() const { return health > 0; }
  // A fresh monster of a harder level: maxHealth and health times `factor` (1: unchanged).
  void ScaleHealth(float factor);

  // Slot order of the virtual operations.
  virtual void OnHitObjects(Wall_Base& wall) = 0;
  // The wall point between the monster and the player, or zero (a new chase has then started).
  virtual bl::Vec3 SelectTarget();
  virtual void SelectTargetOld() {}
  virtual void Die();
  virtual void OnBodyCollision(const bl::Collision& collision);

  // Chase the player for a drawn time, raging first. Without a player the monster stops and
  // idles until one exists.
  void StartChasePlayer();
  // Rage, choose the wall point (showing the path line) and run at it.
  void StartAttack();
  // Wander to a random wall (the battle is over); again every 3 seconds.
  void GoAway();
  void Move(const bl::Vec3& target, float speedFactor);
  void CheckState();

  // Shows the path line on the anchor for rageTime seconds.
  bl::Routine DrawPathLineRenderer(bl::Vec3 target);
  bl::Routine DrawPathTrailRenderer(bl::Ref<bl::GameObject> obj, bl::Vec3 target);
  // Removes the path line at once (stun, knock-back, death).
  void DestroyLineRenderer();

  void PlayFeedbackEffects();
  void CheckStun(int damage);
  void DropItem();
  // Knocks the monster straight away from the player at pushBackVal; the damage lands 0.8 s of
  // scaled time later.
  void ApplyPushBack(float pushBackVal, int damage);
  bl::Routine DestroyAfterDie();
  // The split: once, only for a dead monster with at least one present child.
  void DuplicateAfterDie();

  // Run-time state, for tests and tools.
  EnemyState CurrentState() const { return currentState; }
  float CurrentActionTime() const { return currentActionTime; }
  float ActiveChaseTime() const { return activeChaseTime; }
  int SelectTargetIndex() const { return selectTargetIndex; }
  bl::Vec3 MainWallTargetPos() const { return mainWallTargetPos; }
  Wall_Base* TargetWall() const;
  Wall_Base* TempLastHitedWall() const;
  float PushBackForce() const { return pushBackForce; }
  bool AlredyDuplicated() const { return alredyDuplicated; }
  float StartColliderRadius() const { return startColliderRadius; }
  bl::LineRenderer* PathLine() const { return pathLine.Get(); }
  // Whether `childs` names at least one template that exists.
  bool HasChilds() const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnCollisionEnter(const bl::Collision& collision) override { OnBodyCollision(collision); }
  void VisitRefs(bl::RefVisitor& v) override;

 protected:
  Enemy_Base() = default;
  Enemy_Base(const Enemy_Base&) = default;

 private:
  void SetState(EnemyState state);
  void Stop();
  void HitWall(Wall_Base& wall);
  // A contact report comes once per pair: a wall already touched when the attack starts is
  // reported by nobody, so look for it.
  void HitTouchingWalls();
  // A run that reaches the wall damaged last: no damage, a new chase.
  void PassWallHitLast();
  bl::Routine PushBackDamage(int damage);
};
