#pragma once
// The sphere trigger around the gunner that lists the living monsters inside it, in order of
// entry (a monster with two colliders is listed twice). The player sets its radius every frame
// and shoots the first entry. The list changes only while the player is alive and the battle runs.
#include <vector>

#include "game/enemies/Enemy_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

class PlayerControl;

class PlayerFireRangeObject final : public bl::Behaviour {
  BL_COMPONENT(PlayerFireRangeObject)

 private:
  bl::Ref<bl::SphereCollider> rangeCollider;  // on its own object, found when created

 public:
  std::vector<bl::Ref<Enemy_Base>> inSightEnemies;

 private:
  bl::Ref<PlayerControl> player;  // on its own object or an ancestor

 public:
  bl::SphereCollider* RangeCollider() const { return rangeCollider.Get(); }

  void Awake() override;
  void OnTriggerEnter(bl::Collider& other) override;
  void OnTriggerExit(bl::Collider& other) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(rangeCollider);
    v(inSightEnemies);
    v(player);
  }

 private:
  bool Listening() const;
};
