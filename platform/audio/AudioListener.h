#pragma once
// Where positioned sounds are heard from (its transform's position and right axis). One is
// used: the first that came on. Without a listener, sounds play flat.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

namespace bl {

class AudioListener final : public Behaviour {
  BL_COMPONENT(AudioListener)

 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
