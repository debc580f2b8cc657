#pragma once
// Random ranges on the engine's one seedable generator, so a seed reproduces a run.
#include <cstdint>

#include "platform/core/Math.h"

namespace bl::Random {

void Seed(uint32_t seed);
// Both bounds included; swapped bounds are accepted.
float Range(float min, float max);
// Lower bound included, upper excluded; returns min when max <= min.
int Range(int min, int max);
float Value();  // [0, 1]
Vec3 InsideUnitSphere();
Vec2 InsideUnitCircle();

}  // namespace bl::Random
