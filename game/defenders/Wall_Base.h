#pragma once
// A wall of the battlefield, on the scene object that carries its collider (layer 8, the layer
// the monsters' targeting ray sees). Monsters lower its health by running into it; it shows one
// of its damage stages (intact first) while it stands and its broken piece once health is gone.
// On its first frame it places allies from its templates on random free stand points and joins
// the battle's list of walls.
#include <vector>

#include "game/defenders/WallDummies_Base.h"
#include "game/weapons/HealthBar_Base.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Wall_Base : public bl::Behaviour {
 private:
  int health = 0;  // maxHealth once created

 public:
  int maxHealth = 0;
  bl::Ref<HealthBar_Base> healthBar;                 // may be absent
  std::vector<bl::Ref<bl::GameObject>> wallsObj;     // damage stages, intact first
  bl::Ref<bl::GameObject> destroyedWallObj;          // may be absent
  int dummyCount = 0;                                // chosen on the first frame
  std::vector<bl::Ref<bl::GameObject>> dummyLocations;  // free stand points; used ones are removed
  std::vector<bl::Ref<WallDummies_Base>> wallDummiesPref;

 private:
  bl::Ref<bl::Animator> wallAnimator;  // scene data only; gets "wallShack" on every health write

 public:
  int Health() const { return health; }
  // Sets the health, tells the bar, shakes the animator and (while the old health was 0 or more)
  // refreshes the stages.
  void Health(int value);
  bool isAlive() const { return health > 0; }
  // Multiplies the maximum health (at least 1 is left) and fills the health to it; the level's
  // wallHealthFactor, applied on the first frame.
  void ScaleHealth(float factor);

  // Scene data: the animator that receives "wallShack".
  void SetWallAnimator(bl::Animator* animator) { wallAnimator = animator; }
  bl::Animator* WallAnimator() const { return wallAnimator.Get(); }

  // Stage index for a health, for n stages (n >= 1, 0 < health): n - 1 - r with
  // r = round-half-to-even(health / maxHealth x (n - 1)), clamped to the stages.
  static int StageFor(int health, int maxHealth, int n);

  void Awake() override;
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override;

 protected:
  Wall_Base() = default;
  Wall_Base(const Wall_Base&) = default;

 private:
  void ChooseDummyCount();
  void PlaceDummies();
  void RefreshStages();
};
