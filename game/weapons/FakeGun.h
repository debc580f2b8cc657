#pragma once
// The wall allies' gun: a cooldown drawn around its base value, a roll per ready shot (0: nothing
// and the cooldown not restarted; 1: a flash without a bullet; 2 or 3: a scattered bullet), and no
// shot at all while none of its owner's meshes was drawn in the last frame. The shot sound plays
// on every ready call, before the visibility test.
#include <vector>

#include "game/weapons/Guns_Base.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Renderer.h"
#include "platform/render/VisibilityGroup.h"

class FakeGun final : public Guns_Base {
  BL_COMPONENT(FakeGun)

 private:
  // The owner's meshes on active objects, gathered once when created: under the nearest
  // WallDummies_Base ancestor, or under the gun's own object without one. Read in order up to the
  // first visible one, so a headless pass tests only that far.
  bl::NotCopied<bl::VisibilityGroup> renderers;

 public:
  float randomRateDelta = 1;  // half-width of the cooldown's variation, seconds

 private:
  float defaultFireRate = 0;  // fireRateFactor once created

 public:
  bool Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) override;
  float DefaultFireRate() const { return defaultFireRate; }
  const std::vector<bl::Ref<bl::Renderer>>& Renderers() const { return renderers.members(); }

  void Awake() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Guns_Base::VisitRefs(v);
    v(renderers.members());
  }
};
