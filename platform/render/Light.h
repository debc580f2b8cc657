#pragma once
// A directional light, shining along its transform's forward axis, on while its object is
// active and it is enabled. The frame uses the brightest light that is on.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

namespace bl {

class Light final : public Behaviour {
  BL_COMPONENT(Light)

 public:
  Color color{1, 1, 1, 1};
  float intensity = 1.f;  // >= 0

  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
