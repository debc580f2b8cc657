#pragma once
// The area blast's shock wave: a flat ring on the ground that grows from nothing to a radius and
// fades out over `seconds` of scaled time, then hides. The fade is written into the renderer's
// own material, made once when the ring is created.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

class ShockRing final : public bl::Behaviour {
  BL_COMPONENT(ShockRing)

 public:
  bl::Ref<bl::Renderer> ring;  // a flat mesh on a child, one unit across at scale 1
  float seconds = 0.45f;
  float startAlpha = 0.85f;

  // Starts the wave over toward `radius` world units.
  void Play(float radius);
  bool Playing() const { return playing_; }

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(ring);
  }

 private:
  void Show(float t);
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<float> radius_;
  bl::NotCopied<bool> playing_;
};
