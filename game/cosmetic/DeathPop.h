#pragma once
// The end of a monster on screen. A monster that dies for good squashes, stretches and shrinks
// to nothing a moment after the killing hit, with a burst of particles as it vanishes (its
// renderers are then switched off; the body stays until the monster removes itself). A monster that splits
// keeps its own split animation and gets a puff of particles at the moment it splits.
//
// It watches `enemy` each frame, so the monster needs no call of its own; Pop and Puff start the
// same things by hand. The pop shapes `target` after the animators and tweens of the frame have
// run, so it overrides a hit punch still under way.
#include <vector>

#include "game/enemies/Enemy_Base.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

class DeathPop final : public bl::Behaviour {
  BL_COMPONENT(DeathPop)

 public:
  bl::Ref<Enemy_Base> enemy;                              // empty: the one on this object
  bl::Ref<bl::Transform> target;                          // the model that pops
  std::vector<bl::Ref<bl::Renderer>> renderers;           // the model's, switched off after it
  std::vector<bl::Ref<bl::ParticleEffect>> popEffects;    // played as the model vanishes
  std::vector<bl::Ref<bl::ParticleEffect>> splitEffects;  // played when the monster splits
  float delay = 0.12f;       // seconds from the death to the squash
  float squashTime = 0.08f;  // seconds of the squash
  float shrinkTime = 0.16f;  // seconds of the stretch and shrink

  // Starts the pop (once); the squash follows `delay` seconds later.
  void Pop();
  // Plays the split effects (once).
  void Puff();
  bool Popping() const { return popTime_ >= 0 && !done_; }
  bool Popped() const { return done_; }
  bool Puffed() const { return puffed_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  bl::NotCopied<bl::Vec3, 1> rest_;
  bl::NotCopied<float, -1> popTime_;  // seconds since Pop; negative before it
  bl::NotCopied<bool> burst_;
  bl::NotCopied<bool> done_;
  bl::NotCopied<bool> puffed_;
};
