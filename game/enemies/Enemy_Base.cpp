#include "game/enemies/Enemy_Base.h"

#include <algorithm>
#include <cmath>

#include "game/defenders/FieldDummies_Base.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/BattleTrace.h"
#include "game/defenders/Wall_Base.h"
#include "game/enemies/AllLayersTag.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/feedback/destroyMe.h"
#include "game/feedback/Mox_CameraShack.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "game/ui/HUDPage.h"
#include "game/weapons/HealthBar_Base.h"
#include "game/weapons/Item_Gun.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
constexpr const char* kTag = "ENEMY";
constexpr uint32_t kWallMask = 1u << 8;  // the walls' colliders are the only thing the ray sees
constexpr float kRayLength = 10000;
constexpr int kMaxTargetAttempts = 10;
constexpr float kWarmUpRadius = 2;
constexpr float kPushBackSlowdown = 0.8f;  // seconds of the velocity tween and of the delayed damage
constexpr float kPushBackTime = 0.3f;
constexpr float kWanderTick = 3;
constexpr float kSplitDelay = 2;
constexpr float kCountDelay = 2;  // from a non-splitting death to its count
constexpr float kDropSpread = 2.5f;
// How close a wall must be to count as touched when an attack starts (Bullet's contact margin).
constexpr float kTouchMargin = 0.05f;
constexpr const char* kVelocityChannel = "velocity";
const bl::Vec3 kAnchorShown{100, 0, 0};
const bl::Vec3 kAnchorHidden{1, 0, 0};

using State = Enemy_Base::EnemyState;

PlayerControl* Player() { return PlayerControl::instance.Get(); }

// Eases the body's velocity to zero over 0.8 s. The lambdas hold a Ref and test it, because the
// body can be destroyed before the tween ends.
void TweenVelocityToZero(bl::GameObject& target, bl::Rigidbody& body) {
  bl::Ref<bl::Rigidbody> rb = &body;
  bl::Engine::Current().Tweens().To(
      target, kVelocityChannel, [rb] { return rb ? rb->velocity() : bl::Vec3(0); },
      [rb](const bl::Vec3& v) {
        if (rb) rb->SetVelocity(v);
      },
      bl::Vec3(0), kPushBackSlowdown);
}

// Removes every line on the anchor now: a deferred destruction would leave the old line on it
// (and findable) for the rest of the frame, beside a new one.
void RemoveLines(bl::GameObject& anchor) {
  while (bl::LineRenderer* line = anchor.GetComponent<bl::LineRenderer>()) bl::Engine::Current().DestroyImmediate(*line);
}
}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

Wall_Base* Enemy_Base::TargetWall() const { return targetWall.Get(); }
Wall_Base* Enemy_Base::TempLastHitedWall() const { return tempLastHitedWall.Get(); }

void Enemy_Base::Awake() {
  if (GameManager* game = GameManager::instance.Get()) game->allEnemies.emplace_back(this);
  health = maxHealth;
  rb = gameObject().GetComponent<bl::Rigidbody>();
  if (HealthBar_Base* bar = healthBarNumeric.Get()) bar->gameObject().SetActive(false);
  capsule = gameObject().GetComponent<bl::CapsuleCollider>();
  if (bl::CapsuleCollider* c = capsule.Get()) {
    startColliderRadius = c->radius();
    c->SetRadius(kWarmUpRadius);
    c->SetEnabled(false);
  } else {
    // Zero rather than the default -1, so LateUpdate still runs its one-time step and freezes
    // rotation on a monster without a capsule.
    startColliderRadius = 0;
  }
  gameObject().SetLayer(AllLayersTag::NewEnemyTempLayer);
  if (bl::Rigidbody* body = rb.Get()) {
    body->SetConstraints(bl::RigidbodyConstraints::None);
    body->SetConstraints(bl::RigidbodyConstraints::FreezePositionY);
  }
  if (!rb || !capsule)
    bl::Log::Warning(kTag, "monster '", gameObject().name(), "' has no ", !rb ? "rigid body" : "capsule collider",
                     " on its root; the steps that need it are skipped");
}

void Enemy_Base::Update() {
  CheckState();
  if (bl::Material* material = pathLineRendererMaterial.get())
    material->mainTextureOffset -= bl::Time::DeltaTime() * pathLineRendererSpeedFactor;
}

// Ends the warm-up once. The counter starts at 1, so the first call leaves 0 and changes nothing
// else; the second leaves -1, restores the capsule's radius and freezes rotation. Setting
// startColliderRadius to -1 marks this as done for later frames.
void Enemy_Base::LateUpdate() {
  const int r = startColliderRemainingFrames;
  if (r >= 0) startColliderRemainingFrames = r - 1;
  if (r - 1 < 0 && startColliderRadius != -1) {
    if (bl::CapsuleCollider* c = capsule.Get()) c->SetRadius(startColliderRadius);
    startColliderRadius = -1;
    if (bl::Rigidbody* body = rb.Get())
      body->SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
  }
}

void Enemy_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(coinsEffect);
  v(playerShootDirection);
  v(coinsEffectPosRef);
  v(objectsForDeactivate);
  v(childs);
  v(dropItemsPrefs);
  v(animation);
  v(rb);
  v(targetWall);
  v(tempLastHitedWall);
  v(raycastStartPoses);
  v(pathRendererParent);
  v(pathTrailRendererTemplate);
  v(characterCanvas);
  v(healthBarNumeric);
  v(virtualCamera);
  v(feedbackEffects);
  v(spawnPointParent);
  v(spawnPoint);
  v(capsule);
  v(static_cast<bl::Ref<bl::LineRenderer>&>(pathLine));
}

// Empty refs don't count, so a list holding only missing templates makes the monster die without
// splitting.
bool Enemy_Base::HasChilds() const {
  return std::any_of(childs.begin(), childs.end(), [](const bl::Ref<Enemy_Base>& c) { return static_cast<bool>(c); });
}

// --- state machine -----------------------------------------------------------------------------

void Enemy_Base::SetState(EnemyState state) {
  // MoveAround and Dead are final: a request to leave them is dropped without notice. Callers may
  // still change the countdown, animation or velocity afterwards, so code that depends on the
  // switch must look at currentState, as StartAttack does before HitTouchingWalls.
  if (currentState == State::MoveAround || currentState == State::Dead) return;
  currentState = state;
}

void Enemy_Base::Stop() {
  if (bl::Rigidbody* body = rb.Get()) body->SetVelocity(bl::Vec3(0));
}

void Enemy_Base::CheckState() {
  const float dt = bl::Time::DeltaTime();
  switch (currentState) {
    case State::Idle:
      // Only a monster without a player idles: it waits here until one exists.
      Stop();
      if (!isAlive()) break;
      if (CharacterAnimatorController* a = animation.Get()) a->Idle();
      if (Player()) StartChasePlayer();
      break;
    case State::Stuned:
      Stop();
      currentActionTime -= dt;
      if (currentActionTime < 0) StartChasePlayer();
      break;
    case State::Moving:
      if (!isAlive()) {
        Stop();
        break;
      }
      // Zero is SelectTarget's answer for no target; without this test the monster would run
      // toward the world origin.
      if (bl::IsNearlyZero(mainWallTargetPos)) break;
      // StartAttack set the countdown to rageTime, so the monster stands while the path line shows
      // and only then runs.
      currentActionTime -= dt;
      if (currentActionTime < 0) {
        if (CharacterAnimatorController* a = animation.Get()) a->Run();
        Move(mainWallTargetPos, movementSpeedFactor);
      } else {
        Stop();
      }
      break;
    case State::Chase: {
      if (!isAlive()) {
        Stop();
        break;
      }
      gameObject().SetLayer(AllLayersTag::EnemyInChaseLayer);
      PlayerControl* player = Player();
      if (!player) {
        StartChasePlayer();  // the player is gone: idle until there is one
        break;
      }
      // The countdown starts at activeChaseTime, so the first rageTime seconds are rage. With a 5
      // s chase and 1 s of rage, the monster stands while more than 4 s remain, then walks until
      // the value drops below 0 and the attack starts.
      if (currentActionTime > activeChaseTime - rageTime) {
        Stop();
        if (CharacterAnimatorController* a = animation.Get()) a->Rage();
      } else {
        if (CharacterAnimatorController* a = animation.Get()) a->Walk();
        const bl::Vec3 p = player->transform().position();
        Move({p.x, transform().position().y, p.z}, chaseSpeedFactor);
      }
      currentActionTime -= dt;
      if (currentActionTime < 0) StartAttack();
      break;
    }
    case State::PushBack:
      if (isAlive())
        if (PlayerControl* player = Player()) transform().LookAt(player->transform().position());
      currentActionTime -= dt;
      if (currentActionTime < 0) {
        if (!isAlive()) Stop();
        else StartChasePlayer();
      }
      break;
    case State::MoveAround:
      // Without walls, or once the chosen one is gone, the monster stands until GoAway draws
      // again.
      if (Wall_Base* wall = targetWall.Get()) Move(wall->transform().position(), chaseSpeedFactor);
      else Stop();
      currentActionTime -= dt;
      if (currentActionTime < 0) GoAway();
      break;
    case State::Tutorial:
    case State::Entry:
      break;
    case State::Dead:
      gameObject().SetLayer(AllLayersTag::EnemyLayer);
      currentActionTime -= dt;
      if (currentActionTime < 0 && HasChilds()) DuplicateAfterDie();
      break;
  }
}

// Looks at the target at the monster's own height, so forward stays level and speedFactor is the
// full horizontal speed, whatever the distance. The vertical velocity is passed through unchanged.
void Enemy_Base::Move(const bl::Vec3& target, float speedFactor) {
  if (!isAlive()) {
    Stop();
    return;
  }
  transform().LookAt({target.x, transform().position().y, target.z});
  const bl::Vec3 forward = transform().forward();
  if (bl::Rigidbody* body = rb.Get())
    body->SetVelocity({forward.x * speedFactor, body->velocity().y, forward.z * speedFactor});
}

void Enemy_Base::StartChasePlayer() {
  if (!isAlive()) {
    Stop();
    return;
  }
  if (!Player()) {
    // Chase and attack would hand over to each other without end: stand and wait instead.
    SetState(State::Idle);
    Stop();
    if (CharacterAnimatorController* a = animation.Get()) a->Idle();
    return;
  }
  // Awake switched the capsule off, so the first chase is what lets the monster collide.
  if (bl::CapsuleCollider* c = capsule.Get()) c->SetEnabled(true);
  canHit = true;
  SetState(State::Chase);
  if (CharacterAnimatorController* a = animation.Get()) a->Walk();
  activeChaseTime = bl::Random::Range(chaseMinTime, chaseMaxTime);
  currentActionTime = activeChaseTime;
}

void Enemy_Base::StartAttack() {
  // Countdown and state are set before SelectTarget because a failed search starts a new chase
  // from inside it, with its own values; written afterwards, these would overwrite that chase.
  currentActionTime = rageTime;
  if (isAlive())
    if (CharacterAnimatorController* a = animation.Get()) a->Rage();
  SetState(State::Moving);
  mainWallTargetPos = SelectTarget();
  gameObject().SetLayer(AllLayersTag::EnemyLayer);
  // After a failed search the state is Chase or Idle, and a wandering monster has stayed in
  // MoveAround; neither may hit a wall here.
  if (currentState == State::Moving) HitTouchingWalls();
}

void Enemy_Base::GoAway() {
  if (!isAlive()) return;
  targetWall = nullptr;
  if (GameManager* game = GameManager::instance.Get()) {
    const int count = static_cast<int>(game->allWalls.size());
    if (count > 0) targetWall = game->allWalls[static_cast<size_t>(bl::Random::Range(0, count))];
  }
  SetState(State::MoveAround);
  if (CharacterAnimatorController* a = animation.Get()) a->Walk();
  currentActionTime = kWanderTick;
}

// --- targeting and the path line -----------------------------------------------------------------

bl::Vec3 Enemy_Base::SelectTarget() {
  // Casts a level ray from the average of the start points toward the player and returns the wall
  // point it meets. The failing paths call StartChasePlayer before returning zero, so the caller
  // must not assume it is still Moving.
  PlayerControl* player = Player();
  if (!isAlive() || !player) {
    StartChasePlayer();
    return bl::Vec3(0);
  }
  ++selectTargetIndex;
  const bl::Vec3 own = transform().position();
  const bl::Vec3 target = player->transform().position();
  const bl::Vec3 direction{target.x - own.x, 0, target.z - own.z};

  bl::Vec3 origin(0);
  int points = 0;
  for (const bl::Ref<bl::GameObject>& start : raycastStartPoses)
    if (start) {
      origin += start->transform().position();
      ++points;
    }
  origin = points > 0 ? origin / static_cast<float>(points) : own;

  // Checked before the ray is cast: counting from 0, calls 1 to 9 cast, and call 10 gives up and
  // resets the counter. This bound is also what ends the recursion below.
  if (selectTargetIndex >= kMaxTargetAttempts) {
    selectTargetIndex = 0;
    StartChasePlayer();
    return bl::Vec3(0);
  }
  bl::RaycastHit hit;
  if (bl::Physics::Raycast(origin, direction, kRayLength, kWallMask, true, hit) && hit.collider &&
      hit.collider->gameObject().GetComponent<Wall_Base>()) {
    selectTargetIndex = 0;
    // The earlier line's routine has to stop first: it would otherwise wake during the new rage
    // and remove the new line too soon.
    StopRoutine(pathRendererRoutine);
    if (pathRendererParent) pathRendererRoutine = StartRoutine(DrawPathLineRenderer(hit.point));
    return hit.point;
  }
  return SelectTarget();
}

bl::Routine Enemy_Base::DrawPathLineRenderer(bl::Vec3 target) {
  if (bl::GameObject* anchor = pathRendererParent.Get()) {
    anchor->transform().SetLocalEulerAngles(kAnchorShown);
    RemoveLines(*anchor);
    bl::LineRenderer& line = anchor->AddComponent<bl::LineRenderer>();
    line.SetMaterial(pathLineRendererMaterial);
    line.textureMode = bl::LineTextureMode::Tile;
    line.SetWidth(pathLineRendererWidth);
    line.alignment = bl::LineAlignment::TransformZ;
    line.sortingOrder = 10;
    const bl::Vec3 p = anchor->transform().position();
    const bl::Vec3 points[2] = {p, {target.x, p.y, target.z}};
    line.SetPositions(points);
    pathLine = &line;
  }
  co_await bl::WaitSeconds(rageTime);
  // The anchor is looked up again because it may have been destroyed during the wait.
  if (bl::GameObject* anchor = pathRendererParent.Get()) {
    RemoveLines(*anchor);
    anchor->transform().SetEulerAngles(kAnchorHidden);
  }
  co_await bl::NextFrame();
}

bl::Routine Enemy_Base::DrawPathTrailRenderer(bl::Ref<bl::GameObject>, bl::Vec3) { co_await bl::NextFrame(); }

void Enemy_Base::DestroyLineRenderer() {
  bl::GameObject* anchor = pathRendererParent.Get();
  if (!anchor) return;
  // Stopping the routine also skips its own clean-up, so the line has to be removed here.
  StopRoutine(pathRendererRoutine);
  RemoveLines(*anchor);
}

// --- damage, contacts, death -------------------------------------------------------------------

void Enemy_Base::ScaleHealth(float factor) {
  if (factor == 1 || !(factor > 0)) return;
  maxHealth = std::max(1, static_cast<int>(std::lround(static_cast<double>(maxHealth) * factor)));
  health = maxHealth;
}

void Enemy_Base::Health(int value) {
  // Once the battle is over its figures are final: a blast or a bullet still under way hurts no
  // more, so no kill pays coins the end page has not counted.
  if (const GameManager* game = GameManager::instance.Get(); value < health && game && game->IsOver()) return;
  PlayFeedbackEffects();
  HealthBar_Base* bar = healthBarNumeric.Get();
  if (bar) bar->gameObject().SetActive(true);
  const int old = health;
  health = value;
  const int lost = value > 0 ? old - value : old;  // a killing hit counts only what was left
  if (lost >= 1) HUDPage::DisplayHealth(static_cast<float>(lost));
  if (lost >= 1 && health > 0) SoundManager::PlayByNameAt("hit", transform().position());
  if (BattleTrace* t = BattleTrace::active; t && lost >= 1)
    t->Begin("hit").Int("monster", t->Id(this)).Int("damage", lost).Int("health", health > 0 ? health : 0)
        .Str("by", BattleTrace::Source::current ? BattleTrace::Source::current : "other").End();
  if (bar) bar->HealthValueChanged(static_cast<float>(health), static_cast<float>(maxHealth));
  CheckStun(lost);
  if (old >= 1 && health <= 0) Die();
}

void Enemy_Base::PlayFeedbackEffects() {
  if (bl::FeedbackPlayer* effects = feedbackEffects.Get()) effects->Play(transform().position(), 1);
}

void Enemy_Base::CheckStun(int damage) {
  if (health <= 0) return;
  const int prev = health + damage;
  if (stunCount != 0) {
    const int step = maxHealth / stunCount + 1;
    if (step != 0 && health / step != prev / step) {
      DestroyLineRenderer();
      SetState(State::Stuned);
      SoundManager::PlayByNameAt("stun", transform().position());
      if (BattleTrace* t = BattleTrace::active) t->Begin("stun").Int("monster", t->Id(this)).End();
      if (CharacterAnimatorController* a = animation.Get()) a->Stun();
      currentActionTime = stunTimeMax;
    }
  }
  const int half = maxHealth / 2;
  if (half != 0 && prev < maxHealth && health / half != prev / half) {
    const float r = bl::Random::Value();
    if (r <= dropItemChance) DropItem();
  }
}

void Enemy_Base::DropItem() {
  const PlayerControl* player = Player();
  const Guns_Base* held = player ? player->CurrentGun() : nullptr;
  // The player's own gun is never offered again; a draw among the rest ends at once.
  auto allowed = [held](const bl::Ref<Item_Base>& entry) {
    const Item_Base* item = entry.Get();
    if (!item) return false;
    if (item->type != Item_Base::ItemTypes::Gun || !held) return true;
    const auto* gunItem = dynamic_cast<const Item_Gun*>(item);
    const Guns_Base* gun = gunItem ? gunItem->gun.Get() : nullptr;
    return !gun || gun->type != held->type;
  };
  const int count = static_cast<int>(std::count_if(dropItemsPrefs.begin(), dropItemsPrefs.end(), allowed));
  if (count == 0) return;
  int pick = bl::Random::Range(0, count);
  const Item_Base* chosen = nullptr;
  for (const bl::Ref<Item_Base>& entry : dropItemsPrefs)
    if (allowed(entry) && pick-- == 0) {
      chosen = entry.Get();
      break;
    }
  if (!chosen) return;
  bl::GameObject* copy = bl::Instantiate(chosen->gameObject());
  if (!copy) return;
  const float dx = bl::Random::Range(-kDropSpread, kDropSpread);
  copy->transform().SetPosition(transform().position() + bl::Vec3(dx, 0, 0));
  GameManager* game = GameManager::instance.Get();
  if (game && game->enemiesParent) copy->transform().LookAt(game->enemiesParent->transform());
  if (game) game->MoveObjectToGameScene(*copy);
  if (BattleTrace* t = BattleTrace::active)
    t->Begin("drop").Int("monster", t->Id(this)).Int("item", static_cast<int>(chosen->type)).Str("name", chosen->gameObject().name()).End();
}

void Enemy_Base::ApplyPushBack(float pushBackVal, int damage) {
  if (isAlive()) SetState(State::PushBack);
  DestroyLineRenderer();
  pushBackForce = pushBackVal;
  if (isAlive())
    if (CharacterAnimatorController* a = animation.Get()) a->Idle();
  if (PlayerControl* player = Player()) transform().LookAt(player->transform().position());
  if (bl::Rigidbody* body = rb.Get()) {
    body->SetVelocity(bl::Vec3(0));
    // Having turned to the player first makes minus forward the direction away from it; without a
    // player the current facing is used.
    const bl::Vec3 forward = transform().forward();
    body->SetVelocity({-forward.x * pushBackForce, body->velocity().y, -forward.z * pushBackForce});
    TweenVelocityToZero(gameObject(), *body);
  }
  // The damage has a routine of its own: a later tween on the velocity (a second blast, the
  // death's own stop) replaces this one without completing it.
  StartRoutine(PushBackDamage(damage));
  currentActionTime = kPushBackTime;
}

bl::Routine Enemy_Base::PushBackDamage(int damage) {
  co_await bl::WaitSeconds(kPushBackSlowdown);
  const BattleTrace::Source blast("blast");
  Health(health - damage);
}

void Enemy_Base::OnBodyCollision(const bl::Collision& collision) {
  if (!isAlive()) return;
  GameManager* game = GameManager::instance.Get();
  if (!game || !game->GameStarted || !collision.collider) return;
  bl::GameObject& other = collision.collider->gameObject();
  if (Wall_Base* wall = other.GetComponent<Wall_Base>(); wall && currentState == State::Moving) {
    if (wall == tempLastHitedWall.Get()) {
      PassWallHitLast();
      return;
    }
    HitWall(*wall);
  }
  if (FieldDummies_Base* ally = other.GetComponent<FieldDummies_Base>()) ally->Die();
  if (PlayerControl* player = other.GetComponent<PlayerControl>();
      player && (currentState == State::Idle || currentState == State::Moving || currentState == State::Chase)) {
    player->Health(player->Health() - player->HitDamage());
    StartAttack();
  }
}

void Enemy_Base::HitWall(Wall_Base& wall) {
  tempLastHitedWall = &wall;
  SetState(State::Stuned);
  Stop();
  currentActionTime = stunTimeMax;
  if (isAlive())
    if (CharacterAnimatorController* a = animation.Get()) a->Pushback();
  wall.Health(wall.Health() - damageAmount);
  if (Mox_CameraShack* shaker = Mox_CameraShack::instance()) shaker->StartShack();
}

void Enemy_Base::HitTouchingWalls() {
  bl::CapsuleCollider* c = capsule.Get();
  GameManager* game = GameManager::instance.Get();
  if (!c || !c->IsActiveAndEnabled() || !isAlive() || !game || !game->GameStarted) return;
  // The capsule as a row of spheres along its axis, each a margin larger than the capsule.
  const bl::Vec3 scale = glm::abs(transform().lossyScale());
  const float radius = c->radius() * std::max(scale.x, scale.z);
  const float half = std::max(c->height() * scale.y * 0.5f, radius);
  const float reach = half - radius;
  const int spheres = std::clamp(static_cast<int>(std::ceil(2 * reach / std::max(radius, 0.01f))) + 1, 1, 5);
  const bl::Vec3 centre = c->worldCenter();
  const bl::Vec3 axis = transform().up();
  std::vector<bl::Collider*>& found = touching;
  found.clear();
  for (int i = 0; i < spheres; ++i) {
    const float t = spheres == 1 ? 0.f : -reach + 2 * reach * static_cast<float>(i) / static_cast<float>(spheres - 1);
    bl::Physics::OverlapSphere(centre + axis * t, radius + kTouchMargin, kWallMask, found, false);
  }
  for (bl::Collider* collider : found) {
    if (currentState != State::Moving) break;
    Wall_Base* wall = collider->gameObject().GetComponent<Wall_Base>();
    if (!wall) continue;
    if (wall == tempLastHitedWall.Get()) PassWallHitLast();
    else HitWall(*wall);
  }
}

// A monster never damages the same wall twice in a row. Pressing on against that wall would hold
// it there for good (a level could then never end while the gunner stays out of reach), so the run
// ends and a new chase starts: chasing, it walks through walls toward the gunner.
void Enemy_Base::PassWallHitLast() { StartChasePlayer(); }

void Enemy_Base::Die() {
  DestroyLineRenderer();
  SetState(State::Dead);
  CharacterAnimatorController* a = animation.Get();
  if (a) a->Idle();
  GameManager* game = GameManager::instance.Get();
  SoundManager::PlayByNameAt(HasChilds() ? "split" : "monster_death", transform().position());
  const int reward = coinReward >= 0 ? coinReward : maxHealth / 10;
  if (BattleTrace* t = BattleTrace::active)
    t->Begin("death").Int("monster", t->Id(this)).Str("kind", gameObject().name()).Bool("splits", HasChilds())
        .Int("coins", reward).End();
  if (!HasChilds()) {
    if (a) a->Die();
    if (bl::Rigidbody* body = rb.Get()) {
      body->SetVelocity(bl::Vec3(0));
      TweenVelocityToZero(gameObject(), *body);
    }
    StartRoutine(DestroyAfterDie());
  } else {
    if (a) a->DieWithDuplicate();
    if (game) game->CheckEnemies();
    currentActionTime = kSplitDelay;
  }
  Zel::UI::Zel_Page::GetCoinReward(reward);
  SoundManager::PlayByNameAt("coin_drop", transform().position());  // the kill's coins ring where they fall
  if (const bl::GameObject* effect = coinsEffect.Get()) {
    const bl::Vec3 at = coinsEffectPosRef ? coinsEffectPosRef->transform().position() : transform().position();
    if (bl::GameObject* copy = bl::Instantiate(*effect, at, bl::IdentityRotation()))
      if (game) game->MoveObjectToGameScene(*copy);
  }
}

bl::Routine Enemy_Base::DestroyAfterDie() {
  if (CharacterAnimatorController* a = animation.Get()) a->Die();
  co_await bl::WaitSeconds(kCountDelay);
  if (GameManager* game = GameManager::instance.Get())
    if (!game->CheckEnemies()) game->EndGame(false);
  gameObject().AddComponent<destroyMe>().deathtimer = 1;
}

void Enemy_Base::DuplicateAfterDie() {
  // Only a dead monster splits, and only into children that exist: anything else would remove a
  // monster whose death was never counted.
  if (isAlive() || !HasChilds() || alredyDuplicated) return;
  alredyDuplicated = true;
  for (const bl::Ref<bl::GameObject>& part : objectsForDeactivate)
    if (part) part->SetActive(false);

  bl::Transform* parent = transform().parent();
  GameManager* game = GameManager::instance.Get();
  const bl::Vec3 own = transform().position();
  const bl::Quat rotation = transform().rotation();
  for (const bl::Ref<Enemy_Base>& child : childs) {
    const Enemy_Base* kind = child.Get();
    if (!kind) continue;
    Enemy_Base* copy = bl::Instantiate(*kind, own, kind->transform().rotation(), parent);
    if (!copy) continue;
    if (game) copy->ScaleHealth(game->MonsterHealthFactor());
    if (parent && spawnPointParent) spawnPointParent->transform().LookAt(parent->position());
    const bl::Vec3 at = spawnPoint ? spawnPoint->transform().position() : own;
    copy->transform().SetPosition({at.x, own.y, at.z});
    if (copy->isAlive())
      if (CharacterAnimatorController* a = copy->animation.Get()) a->Idle();
    copy->transform().SetRotation(rotation);
    // Without a monsters' parent the copy is a root of the menu scene: it must go with the level.
    if (!parent && game) game->MoveObjectToGameScene(copy->gameObject());
    copy->StartChasePlayer();
    if (BattleTrace* t = BattleTrace::active)
      t->Begin("split").Int("parent", t->Id(this)).Int("monster", t->Id(copy, true)).Int("health", copy->Health()).End();
  }
  TutorialManager::Report(TutorialAction::AvoidEnemy);
  gameObject().AddComponent<destroyMe>().deathtimer = 1;
}
