#pragma once
// Steps its object sideways by `spacing` on a key press (D toward -x, A toward +x) and glides to
// the target at `speed` units per second of scaled time.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class Move final : public bl::Behaviour {
  BL_COMPONENT(Move)

 public:
  float speed = 1.5f;
  float spacing = 1;

 private:
  bl::Vec3 pos{0};

 public:
  const bl::Vec3& Target() const { return pos; }

  void Start() override;
  void Update() override;
};
