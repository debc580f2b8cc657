#pragma once
// What the ally tests share: a gun whose readiness the test sets and that records the shots it
// was offered, and a reader of the triggers fired on a held (disabled) animator.
#include <string>
#include <vector>

#include "game/weapons/Guns_Base.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"

namespace gametest {

class SpyGun final : public Guns_Base {
  BL_COMPONENT(SpyGun)

 public:
  struct Shot {
    bl::GameObject* destination;
    bool ignoreYpos, shootingFromPlayer;
  };
  std::vector<Shot> shots;
  bool Shoot(bl::GameObject* destination, bool ignoreYpos, bool shootingFromPlayer) override {
    if (!readyToFire) return false;
    shots.push_back({destination, ignoreYpos, shootingFromPlayer});
    return true;
  }
  void Update() override {}  // readiness is the test's
};

// Names of the triggers set on `animator` since the last call, in the graph's order; clears them.
inline std::vector<std::string> Fired(bl::Animator& animator) {
  std::vector<std::string> out;
  for (const std::string& name : animator.controller()->triggers())
    if (animator.IsTriggerSet(name)) {
      out.push_back(name);
      animator.ResetTrigger(name);
    }
  return out;
}

}  // namespace gametest
