/*
 * Drives an ally that hunts or flees depending on whether its gun is ready. Each frame Update
 * drops dead monsters from inSightEnemies, offers the gun a shot and lets Move choose between
 * Hunt, Flee and standing still; both runs take their direction from Nearest and go through Head.
 * The trigger callbacks fill inSightEnemies, which decides when to shoot or flee, while the
 * direction comes from the manager's list of the whole battle. Die clears isAlive, which Update
 * and the trigger callbacks test first.
 */
#include "game/defenders/FieldDummies_Base.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
constexpr const char* kTag = "ALLY";
constexpr float kAimScale = 100;

// A missing manager counts as no battle.
bool BattleRunning() {
  const GameManager* game = GameManager::instance.Get();
  return game && game->GameStarted;
}
}  // namespace

void FieldDummies_Base::CurrentState(FieldDummyState state) {
  if (state == FieldDummyState::Running) {
    currentState = state;
    runAwayTimeRemaining = runAwayTime;
  } else if (runAwayTimeRemaining <= 0) {
    currentState = state;
  }
}

void FieldDummies_Base::Awake() {
  rb = gameObject().GetComponent<bl::Rigidbody>();
  rangeCollider = gameObject().GetComponent<bl::SphereCollider>();
  if (!rb) bl::Log::Warning(kTag, "field ally '", gameObject().name(), "' has no rigid body; it cannot run");
  if (!rangeCollider)
    bl::Log::Warning(kTag, "field ally '", gameObject().name(), "' has no sphere collider for its firing range");
  if (!currentGun) bl::Log::Warning(kTag, "field ally '", gameObject().name(), "' has no gun; it stands idle");
  // The radius follows the gun held at this moment; nothing here updates it for a gun given later.
  if (bl::SphereCollider* range = rangeCollider.Get(); range && currentGun) range->SetRadius(currentGun->fireRangeFactor);
  runAwayTimeRemaining = 0;
}

void FieldDummies_Base::Start() {
  if (GameManager* game = GameManager::instance.Get()) {
    // Listed once, also when whoever placed it listed it already.
    std::vector<bl::Ref<FieldDummies_Base>>& list = game->allFieldDummies;
    if (std::find(list.begin(), list.end(), bl::Ref<FieldDummies_Base>(this)) == list.end()) list.emplace_back(this);
  }
}

void FieldDummies_Base::Update() {
  if (!isAlive) return;
  runAwayTimeRemaining -= bl::Time::DeltaTime();
  // Walked from the back, so that erasing an entry does not shift those still to be checked.
  for (size_t i = inSightEnemies.size(); i-- > 0;) {
    const Enemy_Base* e = inSightEnemies[i].Get();
    if (!e || e->Health() <= 0) inSightEnemies.erase(inSightEnemies.begin() + static_cast<std::ptrdiff_t>(i));
  }
  Guns_Base* gun = currentGun.Get();
  if (!gun) {
    Trigger("Idle");
    return;
  }
  // Tests the state from before this frame's Move, which runs after the shot and then reads
  // whether the gun is still ready.
  if (!inSightEnemies.empty() && currentState == FieldDummyState::ChasingEnemy)
    if (gun->Shoot(&inSightEnemies.front()->gameObject(), true, false)) Trigger("Shoot");
  Move();
}

// Needs a gun: it and Head use currentGun unchecked, and Update returns earlier without one.
void FieldDummies_Base::Move() {
  if (!currentGun->readyToFire) {
    if (inSightEnemies.empty()) {
      if (runAwayTimeRemaining <= 0) currentState = FieldDummyState::Idle;
      Trigger("Idle");
      return;
    }
    // Restarted on every such frame. With runAwayTime 2, a gun that becomes ready 0.5 s after the
    // last of them still leaves 1.5 s of fleeing before the hunt resumes.
    runAwayTimeRemaining = runAwayTime;
    currentState = FieldDummyState::Running;
    Flee();
    return;
  }
  if (runAwayTimeRemaining <= 0) {
    currentState = FieldDummyState::ChasingEnemy;
    Hunt();
  } else if (currentState == FieldDummyState::ChasingEnemy) {
    Hunt();
  } else if (currentState == FieldDummyState::Running) {
    Flee();
  }
}

void FieldDummies_Base::Flee() {
  bl::Vec3 offset{0};
  Nearest(offset);
  // For a nearest monster at offset (0.5, 0, -2) this aims at (-50, 200), where Hunt would aim at
  // (50, -200).
  Head(-kAimScale * offset.x, -kAimScale * offset.z);
}

void FieldDummies_Base::Hunt() {
  bl::Vec3 offset{0};
  Nearest(offset);
  // Nearest leaves the offset untouched when no monster lives, so the zero set above also stands
  // for an empty field.
  if (bl::IsNearlyZero(offset)) {
    Trigger("Idle");
    return;
  }
  Head(kAimScale * offset.x, kAimScale * offset.z);
}

void FieldDummies_Base::Head(float aimX, float aimZ) {
  // The aim point has the ally's own height, so it turns without tilting.
  transform().LookAt(bl::Vec3{aimX, transform().position().y, aimZ});
  const bl::Vec3 forward = transform().forward();
  const float v = movementSpeed * currentGun->moveSpeedFactor;
  if (bl::Rigidbody* body = rb.Get()) body->SetVelocity({v * forward.x, 0, v * forward.z});
  Trigger("Run");
}

const Enemy_Base* FieldDummies_Base::Nearest(bl::Vec3& offset) const {
  const GameManager* game = GameManager::instance.Get();
  if (!game) return nullptr;
  const bl::Vec3 at = transform().position();
  const Enemy_Base* best = nullptr;
  float bestDistance = 0;
  for (const bl::Ref<Enemy_Base>& entry : game->allEnemies) {
    const Enemy_Base* e = entry.Get();
    if (!e || e->Health() <= 0) continue;
    const bl::Vec3 p = e->transform().position();
    // Distance along the two axes, not the straight line: a monster at (3, 3) counts as 6 and
    // loses to one at (5, 0), which counts as 5.
    const float distance = std::abs(p.x - at.x) + std::abs(p.z - at.z);
    if (!best || distance < bestDistance) {
      best = e;
      bestDistance = distance;
      offset = p - at;
    }
  }
  return best;
}

void FieldDummies_Base::Trigger(const char* name) {
  if (CharacterAnimatorController* a = animation.Get()) a->SetAnimatorTrigger(name);
}

void FieldDummies_Base::Die() {
  if (!isAlive) return;
  isAlive = false;
  if (GameManager* game = GameManager::instance.Get()) {
    std::vector<bl::Ref<FieldDummies_Base>>& list = game->allFieldDummies;
    list.erase(std::remove(list.begin(), list.end(), bl::Ref<FieldDummies_Base>(this)), list.end());
  }
  Trigger("Die");
  if (bl::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  // Collected first, then destroyed; trigger colliders are left in place.
  std::vector<bl::Collider*> colliders;
  gameObject().GetComponents(colliders);
  for (bl::Collider* c : colliders)
    if (!c->isTrigger()) bl::Destroy(*c);
}

void FieldDummies_Base::OnTriggerEnter(bl::Collider& other) {
  if (!isAlive || !BattleRunning()) return;
  // No check for an entry already there: each call adds one, and OnTriggerExit takes one away.
  if (Enemy_Base* e = other.gameObject().GetComponent<Enemy_Base>(); e && e->Health() > 0) inSightEnemies.emplace_back(e);
}

void FieldDummies_Base::OnTriggerExit(bl::Collider& other) {
  if (!isAlive || !BattleRunning()) return;
  Enemy_Base* e = other.gameObject().GetComponent<Enemy_Base>();
  if (!e) return;
  auto it = std::find(inSightEnemies.begin(), inSightEnemies.end(), bl::Ref<Enemy_Base>(e));
  if (it != inSightEnemies.end()) inSightEnemies.erase(it);
}

void FieldDummies_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(inSightEnemies);
  v(currentGun);
  v(animation);
  v(rb);
  v(rangeCollider);
}
