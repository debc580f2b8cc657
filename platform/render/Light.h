#pragma once
// A directional light, shining along its transform's forward axis, on while its object is
// active and it is enabled. The frame uses the brightest light that is on.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace bl {

class Light final : public Behaviour {
  BL_COMPONENT(Light)

 public:
  Light() = default;
  Light(const Light& other) : Behaviour(other), color(other.color), intensity(other.intensity) {}

  Color color{1, 1, 1, 1};
  float intensity = 1.f;  // >= 0

  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int32_t systemIndex_ = -1;
};

}  // namespace bl
