#include "web/PixelBudget.h"

#include <algorithm>

namespace web {

PixelBudget::PixelBudget(PixelBudgetTuning tuning) : tuning_(tuning), hold_(tuning.holdFrames) {}

void PixelBudget::SetFullResolution(bool on) {
  if (on == fullResolution_) return;
  fullResolution_ = on;
  // Measured frames of the other mode say nothing about this one.
  sum_ = 0;
  samples_ = 0;
  goodFrames_ = 0;
  meanBeforeStepDown_ = 0;
}

void PixelBudget::Frame(double intervalMs) {
  if (fullResolution_ || intervalMs <= 0 || intervalMs > tuning_.skipMs) return;
  sum_ += intervalMs;
  if (++samples_ < tuning_.window) return;
  const double mean = sum_ / samples_;
  sum_ = 0;
  samples_ = 0;
  Decide(mean);
}

void PixelBudget::Decide(double meanMs) {
  const double before = meanBeforeStepDown_;
  meanBeforeStepDown_ = 0;
  downHold_ = std::max(0, downHold_ - tuning_.window);
  if (meanMs > tuning_.slowMs) {
    goodFrames_ = 0;
    if (before > 0 && meanMs > before * (1 - tuning_.leastGain)) {  // the last step down bought nothing
      worldScale_ = scaleBeforeStepDown_;
      downHold_ = tuning_.downHoldFrames;
      return;
    }
    if (downHold_ > 0 || worldScale_ <= tuning_.lowestWorldScale) return;
    scaleBeforeStepDown_ = worldScale_;
    worldScale_ = std::max(tuning_.lowestWorldScale, worldScale_ - tuning_.stepDown);
    meanBeforeStepDown_ = meanMs;
    if (lastStepUp_) hold_ = std::min(hold_ * 2, tuning_.longestHold);
    lastStepUp_ = false;
    return;
  }
  if (meanMs >= tuning_.fastMs) {  // between the two: keep what holds
    goodFrames_ = 0;
    return;
  }
  goodFrames_ += tuning_.window;
  if (goodFrames_ < hold_ || worldScale_ >= 1.f) return;
  goodFrames_ = 0;
  worldScale_ = std::min(1.f, worldScale_ + tuning_.stepUp);
  lastStepUp_ = true;
}

float PixelBudget::CanvasRatio(float deviceRatio) const {
  const float device = deviceRatio > 0 ? deviceRatio : 1.f;
  return fullResolution_ ? device : std::min(device, tuning_.ratioCap);
}

}  // namespace web
