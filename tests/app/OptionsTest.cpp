#include <gtest/gtest.h>

#include "app/Options.h"

namespace app {
namespace {

TEST(Options, ParsesFlagsAndValues) {
  auto r = ParseOptions({"--headless", "--frames", "600", "--seed", "42", "--save-dir", "/tmp/x y", "--autoplay",
                         "--levels", "3", "--screenshot", "a.png", "--no-focus-pause"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 600);
  EXPECT_TRUE(r.options.hasSeed);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.saveDir, "/tmp/x y");
  EXPECT_EQ(r.options.levels, 3);
  EXPECT_EQ(r.options.screenshot, "a.png");
  EXPECT_FALSE(r.options.focusPause);
}

// The seed's range is the full unsigned 32 bits, also where `long` has only 32.
TEST(Options, SeedTakesTheWholeUnsignedRange) {
  auto top = ParseOptions({"--seed", "4294967295"});
  ASSERT_EQ(top.error, "");
  EXPECT_EQ(top.options.seed, 4294967295u);
  auto over = ParseOptions({"--seed", "4294967296"});
  EXPECT_NE(over.error.find("4294967295"), std::string::npos) << over.error;
}

TEST(Options, RejectsWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  for (const Case& c : std::vector<Case>{{{"--bogus"}, "--bogus"},
                                         {{"--frames"}, "needs a value"},
                                         {{"--frames", "ten"}, "'ten'"},
                                         {{"--frames", "-1"}, "--frames"},
                                         {{"--width", "10"}, "--width"}}) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace app
