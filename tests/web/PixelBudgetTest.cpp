#include "web/PixelBudget.h"

#include <gtest/gtest.h>

namespace {

constexpr double kSlow = 1000.0 / 30;  // a 3x screen in a software renderer
constexpr double kFast = 1000.0 / 60;

void Feed(web::PixelBudget& budget, double intervalMs, int frames) {
  for (int i = 0; i < frames; ++i) budget.Frame(intervalMs);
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

TEST(PixelBudget, SlowFramesLowerTheWorldStepByStepToItsFloor) {
  web::PixelBudgetTuning tuning;
  web::PixelBudget budget(tuning);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);
  Feed(budget, kSlow, tuning.window - 1);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f) << "no decision before a whole window";
  Feed(budget, kSlow, 1);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f - tuning.stepDown);
  Feed(budget, kSlow, tuning.window * 20);
  EXPECT_FLOAT_EQ(budget.WorldScale(), tuning.lowestWorldScale);
  // Frames between the two thresholds keep the scale where it is.
  Feed(budget, (tuning.slowMs + tuning.fastMs) / 2, tuning.window * 20);
  EXPECT_FLOAT_EQ(budget.WorldScale(), tuning.lowestWorldScale);
}

TEST(PixelBudget, FastFramesRaiseItOnlyAfterTheHoldAndATakenBackStepDoublesTheHold) {
  web::PixelBudgetTuning tuning;
  web::PixelBudget budget(tuning);
  Feed(budget, kSlow, tuning.window * 2);
  const float low = budget.WorldScale();
  ASSERT_LT(low, 1.f);
  Feed(budget, kFast, tuning.holdFrames - tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low) << "raised before the hold was over";
  Feed(budget, kFast, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low + tuning.stepUp);
  // The step up was too far: back down, and the next try waits twice as long.
  Feed(budget, kSlow, tuning.window);
  EXPECT_FLOAT_EQ(budget.WorldScale(), low + tuning.stepUp - tuning.stepDown);
  EXPECT_EQ(budget.HoldFrames(), tuning.holdFrames * 2);
  for (int i = 0; i < 10; ++i) {  // a device on the edge: the hold grows to its longest, no further
    Feed(budget, kFast, budget.HoldFrames());
    Feed(budget, kSlow, tuning.window);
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

  Feed(budget, kSlow, tuning.window * 3);
  ASSERT_LT(budget.WorldScale(), 1.f);
  budget.SetFullResolution(true);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);
  Feed(budget, kSlow, tuning.window * 10);
  EXPECT_FLOAT_EQ(budget.WorldScale(), 1.f);
  budget.SetFullResolution(false);
  EXPECT_LT(budget.WorldScale(), 1.f) << "back to the budget where it was left";
}

}  // namespace
