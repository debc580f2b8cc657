#include "web/PixelBudget.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kFast = 1000.0 / 60;

// A device whose frame takes `fixedMs` plus `fillMs` for the whole world's pixels, fewer as the
// world is drawn smaller (with a vsync that never gives more than 60 frames a second).
struct Device {
  double fixedMs = 8;
  double fillMs = 0;
  double Interval(float scale) const { return std::max(kFast, fixedMs + fillMs * scale * scale); }
};

void Feed(web::PixelBudget& budget, double intervalMs, int frames) {
  for (int i = 0; i < frames; ++i) budget.Frame(intervalMs);
}
void Play(web::PixelBudget& budget, const Device& device, int frames) {
  for (int i = 0; i < frames; ++i) budget.Frame(device.Interval(budget.WorldScale()));
}

TEST(PixelBudget, CanvasRatioIsTheDevicesUpToTheCapUnlessFullResolution) {
  struct Case {
    float device;
    bool full;
    float ratio;
  };
  for (const Case c : {Case{3, false, 2}, Case{2.625f, false, 2}, Case{1.5f, false, 1.5f}, Case{1, false, 1},
                       Case{3, true, 3}, Case{0, false, 1}, Case{0, true, 1}}) {
    web::PixelBudget budget;
    budget.SetFullResolution(c.full);
    EXPECT_FLOAT_EQ(budget.CanvasRatio(c.device), c.ratio) << "device " << c.device << " full " << c.full;
  }
}

TEST(PixelBudget, ADeviceHeldBackByItsPixelsGetsAWorldSmallEnoughForSixtyFrames) {
  web::PixelBudgetTuning tuning;
  struct Case {
    double fillMs;
    float lowest, highest;  // where the world scale must settle
  };
  // 8 + 25 s^2 <= 16.7 holds from s = 0.59; 8 + 14 s^2 from s = 0.79; 8 + 60 s^2 never above the floor.
  for (const Case c : {Case{25, 0.5f, 0.65f}, Case{14, 0.7f, 0.85f}, Case{60, 0.5f, 0.5f}, Case{5, 1, 1}}) {
    web::PixelBudget budget(tuning);
    Device device{8, c.fillMs};
    Play(budget, device, tuning.window - 1);
    EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f) << "no decision before a whole window";
    Play(budget, device, 3000);
    EXPECT_GE(budget.WorldScale(), c.lowest) << "fill " << c.fillMs;
    EXPECT_LE(budget.WorldScale(), c.highest) << "fill " << c.fillMs;
    EXPECT_GE(budget.WorldScale(), tuning.lowestWorldScale);
  }
}

TEST(PixelBudget, AStepDownThatBringsNothingIsTakenBackAndNotTriedForAWhile) {
  web::PixelBudgetTuning tuning;
  web::PixelBudget budget(tuning);
  const Device busyCpu{30, 2};  // slow whatever the pixels
  Play(budget, busyCpu, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f - tuning.stepDown) << "a slow window tries one step";
  Play(budget, busyCpu, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f) << "no faster for it: taken back";
  EXPECT_EQ(budget.DownHoldFrames(), tuning.downHoldFrames);
  Play(budget, busyCpu, tuning.downHoldFrames - tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f) << "tried again before the hold was over";
  Play(budget, busyCpu, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f - tuning.stepDown) << "once it is, one more try";
}

TEST(PixelBudget, FastFramesRaiseItOnlyAfterTheHoldAndATakenBackStepUpDoublesTheHold) {
  web::PixelBudgetTuning tuning;
  web::PixelBudget budget(tuning);
  const Device heavy{8, 40};
  Play(budget, heavy, tuning.window * 2);
  const float low = budget.WorldScale();
  ASSERT_LT(low, 1.f);
  Feed(budget, kFast, tuning.holdFrames - tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low) << "raised before the hold was over";
  Feed(budget, kFast, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low + tuning.stepUp);
  // The step up was too far: back down, and the next try waits twice as long.
  Play(budget, heavy, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low + tuning.stepUp - tuning.stepDown);
  EXPECT_EQ(budget.HoldFrames(), tuning.holdFrames * 2);
  for (int i = 0; i < 10; ++i) {  // a device on the edge: the hold grows to its longest, no further
    Feed(budget, kFast, budget.HoldFrames());
    Play(budget, heavy, tuning.window);
  }
  EXPECT_EQ(budget.HoldFrames(), tuning.longestHold);
  Feed(budget, kFast, tuning.longestHold * 20);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f) << "a device that keeps up gets the whole world back";
}

TEST(PixelBudget, PausesAreNotSlowFramesAndFullResolutionIgnoresTheClock) {
  web::PixelBudgetTuning tuning;
  web::PixelBudget budget(tuning);
  Feed(budget, 5000, tuning.window * 4);  // a hidden tab: one frame every few seconds
  Feed(budget, 0, tuning.window * 4);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);

  Play(budget, Device{8, 40}, tuning.window * 3);
  ASSERT_LT(budget.WorldScale(), 1.f);
  budget.SetFullResolution(true);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);
  Feed(budget, 1000.0 / 20, tuning.window * 10);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);
  budget.SetFullResolution(false);
  EXPECT_LT(budget.WorldScale(), 1.f) << "back to the budget where it was left";
}

}  // namespace
