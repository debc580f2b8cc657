#include "game/flow/BattleTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Numbers must not follow the allocator: a new level's wall at an address an old monster had is
// another thing, and gets a number of its own.
TEST(BattleTraceTest, IdsNumberThingsInOrderAndANewLevelForgetsAddresses) {
  std::vector<std::string> lines;
  BattleTrace trace([&](std::string_view line) { lines.emplace_back(line); });
  int monster = 0, wall = 0;
  EXPECT_EQ(trace.Id(&monster), 1);
  EXPECT_EQ(trace.Id(&wall), 2);
  EXPECT_EQ(trace.Id(&monster), 1);
  EXPECT_EQ(trace.Id(&monster, true), 3);  // a new body where a dead one was
  trace.NewLevel();
  EXPECT_EQ(trace.Id(&monster), 4);
  EXPECT_EQ(trace.Id(&wall), 5);
  EXPECT_EQ(BattleTrace::active, &trace);
}
