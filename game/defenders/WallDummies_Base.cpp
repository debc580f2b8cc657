/*
 * Trigger callbacks fill the target list, and each frame Update prunes it, then shoots at and
 * turns toward its front entry. The pose flips through ToggleLook only when lookingDown disagrees
 * with whether there is something to shoot. A tagged collision clears isAlive, which stops Update
 * and both trigger callbacks for good, while the collision handler itself keeps responding.
 */
#include "game/defenders/WallDummies_Base.h"

#include <algorithm>

#include "game/enemies/Enemy_Base.h"
#include "game/enemies/Tags.h"
#include "game/feedback/destroyMe.h"
#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"

namespace {
constexpr const char* kTag = "ALLY";
constexpr float kKnockedOffMass = 0.5f;
constexpr float kRemoveAfter = 3;  // seconds after being knocked off

// A missing GameManager counts as no battle, so the trigger callbacks then ignore monsters instead
// of failing.
bool BattleRunning() {
  const GameManager* game = GameManager::instance.Get();
  return game && game->GameStarted;
}
}  // namespace

void WallDummies_Base::Awake() {
  rb = gameObject().GetComponent<bl::Rigidbody>();
  if (bl::Rigidbody* body = rb.Get())
    body->SetConstraints(bl::RigidbodyConstraints::FreezeAll);
  else
    bl::Log::Warning(kTag, "wall ally '", gameObject().name(), "' has no rigid body; it cannot be knocked off");
  rangeCollider = gameObject().GetComponent<bl::SphereCollider>();
  if (!rangeCollider)
    bl::Log::Warning(kTag, "wall ally '", gameObject().name(), "' has no sphere collider for its firing range");
  if (!currentGun)
    bl::Log::Warning(kTag, "wall ally '", gameObject().name(), "' has no gun; it aims but never fires");
  // The radius is taken from the gun once, at creation. Code that assigns another gun later has to
  // set the radius as well.
  if (bl::SphereCollider* range = rangeCollider.Get(); range && currentGun) range->SetRadius(currentGun->fireRangeFactor);
}

void WallDummies_Base::Start() {
  if (GameManager* game = GameManager::instance.Get()) {
    // Listed once, also when whoever placed it listed it already.
    std::vector<bl::Ref<WallDummies_Base>>& list = game->allWallDummies;
    if (std::find(list.begin(), list.end(), bl::Ref<WallDummies_Base>(this)) == list.end()) list.emplace_back(this);
  }
  if (bl::IkSolver* solver = iK.Get()) {
    // Each joint overwrites the previous one's values, so the last joint's frame is kept.
    // ToggleLook later writes that one frame to the whole chain.
    for (const bl::IkSegment& segment : solver->chain)
      if (segment.HasJoint()) {
        defaultRotVal = segment.joint->defaultFrame.rotation;
        defaultPosVal = segment.joint->defaultFrame.position;
      }
  } else {
    bl::Log::Warning(kTag, "wall ally '", gameObject().name(), "' has no IK solver; it never bends down");
  }
  const bl::Vec3 at = transform().position();
  // Looks at the world's vertical axis at its own height: from (4, 2, 3) it faces (0, 2, 0), so it
  // turns without tilting.
  transform().LookAt(bl::Vec3{0, at.y, 0});
}

void WallDummies_Base::Update() {
  if (!isAlive) return;
  // Walks backwards because erasing shifts the later entries down; those have already been
  // checked, so none is skipped. This has to run before the front entry is dereferenced below,
  // since a listed monster may be destroyed or dead by now.
  for (size_t i = inSightEnemies.size(); i-- > 0;) {
    const Enemy_Base* e = inSightEnemies[i].Get();
    if (!e || !e->isAlive()) inSightEnemies.erase(inSightEnemies.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (inSightEnemies.empty()) {
    if (lookingDown) ToggleLook();
    return;
  }
  Enemy_Base& target = *inSightEnemies.front();
  if (!target.canHit) return;  // it blocks the ones behind it
  // The gun is called before the turn below, so in the frame the target changes the ally still
  // faces its earlier direction.
  if (Guns_Base* gun = currentGun.Get()) gun->Shoot(&target.gameObject(), true, false);
  const bl::Vec3 at = target.transform().position();
  transform().LookAt(bl::Vec3{at.x, transform().position().y, at.z});
  if (!lookingDown) ToggleLook();
}

void WallDummies_Base::ToggleLook() {
  lookingDown = !lookingDown;
  bl::IkSolver* solver = iK.Get();
  if (!solver) return;
  // Computed from the recorded default, not from the joint's present rotation, so repeated toggles
  // don't add up.
  const bl::Quat rotation = lookingDown ? defaultRotVal * rotFactor : defaultRotVal;
  for (bl::IkSegment& segment : solver->chain)
    if (segment.HasJoint()) segment.joint->defaultFrame = {defaultPosVal, rotation};
}

void WallDummies_Base::OnTriggerEnter(bl::Collider& other) {
  if (!isAlive || !BattleRunning()) return;
  if (Enemy_Base* e = other.gameObject().GetComponent<Enemy_Base>(); e && e->isAlive()) inSightEnemies.emplace_back(e);
}

void WallDummies_Base::OnTriggerExit(bl::Collider& other) {
  if (!isAlive || !BattleRunning()) return;
  Enemy_Base* e = other.gameObject().GetComponent<Enemy_Base>();
  if (!e) return;
  auto it = std::find(inSightEnemies.begin(), inSightEnemies.end(), bl::Ref<Enemy_Base>(e));
  if (it != inSightEnemies.end()) inSightEnemies.erase(it);
}

void WallDummies_Base::OnCollisionEnter(const bl::Collision& collision) {
  if (!collision.collider || !collision.collider->gameObject().CompareTag(Tags::WallDestructionCollision)) return;
  isAlive = false;
  // The constraints come off before the impulse, as a body frozen on all axes would not move. With
  // the default force of 50, x and z fall between -50 and 50 and y between 0 and about 16.7, so
  // the throw never points downward.
  if (bl::Rigidbody* body = rb.Get()) {
    body->SetConstraints(bl::RigidbodyConstraints::None);
    const float f = shotForceValue;
    const float x = bl::Random::Range(-f, f);
    const float y = bl::Random::Range(0.f, f / 3);
    const float z = bl::Random::Range(-f, f);
    body->AddImpulse({x, y, z});
  }
  // Update returns early from now on, so this is the last chance to straighten the joints.
  if (lookingDown) ToggleLook();
  // Fired directly, past the controller's state check, so a second tagged hit triggers it again,
  // which the controller's own Die would refuse.
  if (CharacterAnimatorController* a = animation.Get()) a->SetAnimatorTrigger("Die");
  // Has to follow the impulse: an impulse changes speed by its size divided by the mass, so 50
  // gives 50 on a mass of 1 but 100 on 0.5.
  if (bl::Rigidbody* body = rb.Get()) body->SetMass(kKnockedOffMass);
  gameObject().AddComponent<destroyMe>().deathtimer = kRemoveAfter;
}

void WallDummies_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(inSightEnemies);
  v(currentGun);
  v(animation);
  v(rb);
  v(rangeCollider);
  v(iK);
}
