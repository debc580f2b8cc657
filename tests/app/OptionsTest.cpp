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
