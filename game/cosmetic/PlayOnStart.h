#pragma once
// Plays its particle effects on its object's first frame rather than when the object is made: a
// copy is usually placed right after it is made, and an effect played at once would burst where
// the copy was born.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleEffect.h"

class PlayOnStart final : public bl::Behaviour {
  BL_COMPONENT(PlayOnStart)

 public:
  std::vector<bl::Ref<bl::ParticleEffect>> effects;

  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(effects);
  }
};
