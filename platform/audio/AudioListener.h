#pragma once
// Where positioned sounds are heard from (its transform's position, right and forward axes). One
// is used: the first that came on. Without a listener, sounds play flat (centred).
//
// On a camera, a sound pans by its place across the view: `viewHalfWidth` is the tangent of half
// the view's horizontal angle, so a sound at the view's left edge is fully left (times
// `panWidth`). With viewHalfWidth 0 it pans by direction instead. Distance fall-off counts from
// `nearDistance`: what is on the battlefield in view sounds near, the far side a little softer.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

namespace bl {

class AudioListener final : public Behaviour {
  BL_COMPONENT(AudioListener)

 public:
  float viewHalfWidth = 0;  // 0: pan by direction
  float panWidth = 1;       // 0..1: how far a sound at the edge goes to its side
  float nearDistance = 0;   // world units

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
