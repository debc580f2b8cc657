#pragma once
// One private X server per test program, started on first use and stopped when the program
// ends. Tests that need a window call BL_REQUIRE_DISPLAY(): without a server they skip on a
// developer's machine, and fail when CI is set, so a CI run cannot go green with no window
// coverage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/VirtualDisplay.h"

namespace bl::test {

// CI=1 (or any value but "0" and "false"), as CI services and scripts/test set it.
inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  if (!ci) return false;
  const std::string_view v(ci);
  return !v.empty() && v != "0" && v != "false";
}

class XvfbEnvironment : public ::testing::Environment {
 public:
  static VirtualDisplay& Display() {
    static VirtualDisplay display;
    return display;
  }
  // Starts the server once; false when it cannot be started.
  static bool Ensure() {
    static bool tried = false, ok = false;
    if (!tried) {
      tried = true;
      ok = Display().Start();
    }
    return ok;
  }
  void TearDown() override { Display().Stop(); }
};

inline ::testing::Environment* const kXvfbEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Skips the test, or fails it under CI, with `why`.
#define BL_SKIP_UNLESS_CI(why)                   \
  do {                                           \
    if (::bl::test::RunningInCi())               \
      FAIL() << (why) << " (CI is set)";         \
    else                                         \
      GTEST_SKIP() << (why);                     \
  } while (0)

#define BL_REQUIRE_DISPLAY()                                                                                \
  do {                                                                                                      \
    if (!::bl::test::XvfbEnvironment::Ensure())                                                             \
      BL_SKIP_UNLESS_CI("no X server could be started: " + ::bl::test::XvfbEnvironment::Display().Error()); \
  } while (0)

}  // namespace bl::test
