#pragma once
// The frame clock of the current engine. Scaled values stop when the time scale is 0.
#include <cstdint>

namespace bl::Time {

float DeltaTime();          // scaled seconds of this frame
float UnscaledDeltaTime();
double Now();               // scaled seconds since start
double UnscaledNow();
float TimeScale();
void SetTimeScale(float scale);  // negative values are clamped to 0
uint64_t FrameCount();

}  // namespace bl::Time
