#pragma once
// One private X server per test program, started on first use and stopped when the program
// ends. Tests that need a window call RequireDisplay() and skip when no server can run.
#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/VirtualDisplay.h"
#include "platform/core/Math.h"

namespace bl::test {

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

#define BL_REQUIRE_DISPLAY()                                                                               \
  do {                                                                                                     \
    if (!::bl::test::XvfbEnvironment::Ensure())                                                            \
      GTEST_SKIP() << "no X server could be started: " << ::bl::test::XvfbEnvironment::Display().Error(); \
  } while (0)

// World -> eye for a camera at `eye` looking at `target` (left-handed, eye looks along +Z).
inline Mat4 LookAtView(Vec3 eye, Vec3 target) {
  const Mat4 world = glm::translate(Mat4(1.f), eye) * glm::mat4_cast(LookRotation(target - eye));
  return glm::inverse(world);
}

}  // namespace bl::test
