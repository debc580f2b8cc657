#pragma once
// Where positioned sounds are heard from (its transform's position and right axis). One is
// used: the first that came on. Without a listener, sounds play flat.
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace bl {

class AudioListener final : public Behaviour {
  BL_COMPONENT(AudioListener)

 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) : Behaviour(other) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  int32_t systemIndex_ = -1;
};

}  // namespace bl
