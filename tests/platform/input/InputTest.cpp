/*
 * Feeds key, pointer and steer input to an Input and checks what its getters report after a frame
 * has run. A push only fills a queue; the input step inside Frames, or BeginFrame on a
 * free-standing Input, moves the events into the state that the getters read, so the tests push,
 * step and then read. Key edges and the pointer event list last for a single step, while held
 * state stays until a release arrives.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

using Type = PointerEvent::Type;

class InputTest : public EngineTest {
 protected:
  Input& in = Input::Current();
};

TEST_F(InputTest, KeyDownLastsOneFrameAndHeldLastsUntilRelease) {
  in.PushKey(Key::D, true);
  Frames(1);
  EXPECT_TRUE(in.GetKeyDown(Key::D));
  EXPECT_TRUE(in.GetKey(Key::D));
  EXPECT_FALSE(in.GetKeyDown(Key::A));
  Frames(1);
  EXPECT_FALSE(in.GetKeyDown(Key::D));
  EXPECT_TRUE(in.GetKey(Key::D));
  in.PushKey(Key::D, false);
  Frames(1);
  EXPECT_TRUE(in.GetKeyUp(Key::D));
  EXPECT_FALSE(in.GetKey(Key::D));
  Frames(1);
  EXPECT_FALSE(in.GetKeyUp(Key::D));
}

// Both edges have to come from the queued events. Comparing the held state before and after the
// frame would miss the tap, since the key is up both times.
TEST_F(InputTest, TapWithinOneFrameIsSeenAsDownAndUp) {
  in.PushKey(Key::A, true);
  in.PushKey(Key::A, false);
  Frames(1);
  EXPECT_TRUE(in.GetKeyDown(Key::A));
  EXPECT_TRUE(in.GetKeyUp(Key::A));
  EXPECT_FALSE(in.GetKey(Key::A));
}

TEST_F(InputTest, EventsPushedBetweenFramesBelongToTheNextFrame) {
  in.PushPointer({Type::Down, 0, {10, 20}});
  EXPECT_TRUE(in.PointerEvents().empty());  // not before the input step
  Frames(1);
  ASSERT_EQ(in.PointerEvents().size(), 1u);
  EXPECT_EQ(in.PointerEvents()[0].position, Vec2(10, 20));
  EXPECT_TRUE(in.PointerHeld());
  Frames(1);
  EXPECT_TRUE(in.PointerEvents().empty());
  EXPECT_TRUE(in.PointerHeld());  // still down
  EXPECT_EQ(in.PointerPosition(), Vec2(10, 20));
}

TEST_F(InputTest, PointersAreTrackedById) {
  in.PushPointer({Type::Down, 1, {10, 10}});
  in.PushPointer({Type::Down, 2, {50, 50}});
  in.PushPointer({Type::Move, 2, {60, 60}});
  Frames(1);
  EXPECT_TRUE(in.PointerHeld(1));
  EXPECT_TRUE(in.PointerHeld(2));
  EXPECT_FALSE(in.PointerHeld(3));
  EXPECT_EQ(in.PointerPosition(), Vec2(10, 10));  // the one held longest
  // The first lifts: the second one is the pointer now.
  in.PushPointer({Type::Up, 1, {12, 12}});
  Frames(1);
  EXPECT_FALSE(in.PointerHeld(1));
  EXPECT_TRUE(in.PointerHeld());
  // Pointer 2 moved from (50, 50) to (60, 60) while pointer 1 was still the reported one, so
  // positions are kept up to date for every held pointer.
  EXPECT_EQ(in.PointerPosition(), Vec2(60, 60));
  in.PushPointer({Type::Up, 2, {70, 70}});
  Frames(1);
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), Vec2(70, 70));  // last seen
  // An up for a pointer never seen down changes nothing.
  in.PushPointer({Type::Up, 5, {1, 1}});
  Frames(1);
  EXPECT_FALSE(in.PointerHeld());
}

TEST_F(InputTest, SteerAddsKeysAndClamps) {
  struct Case {
    std::vector<Key> held;
    Vec2 steer;
    Vec2 expected;
  };
  // Keys and steer are summed, then each axis is clamped to -1..1: Up and Right on (0.5, 0.5) make
  // (1.5, 1.5), reported as (1, 1). A NaN axis counts as zero and leaves the other one intact, so
  // S on (NaN, 0.25) gives (0, -0.75).
  for (const Case& c : {Case{{}, {0, 0}, {0, 0}}, Case{{Key::D}, {0, 0}, {1, 0}}, Case{{Key::A, Key::W}, {0, 0}, {-1, 1}},
                        Case{{Key::Left, Key::Right}, {0, 0}, {0, 0}}, Case{{Key::Down}, {0.5f, 0.5f}, {0.5f, -0.5f}},
                        Case{{Key::Up, Key::Right}, {0.5f, 0.5f}, {1, 1}}, Case{{}, {-3, 2}, {-1, 1}},
                        Case{{Key::S}, {std::nanf(""), 0.25f}, {0, -0.75f}}}) {
    for (Key k : c.held) in.PushKey(k, true);
    in.SetSteer(c.steer);
    Frames(1);
    EXPECT_EQ(in.Steer(), c.expected) << c.expected.x << ", " << c.expected.y;
    // Held keys would add to the next case's sum. The steer needs no undo, as each case overwrites
    // it.
    for (Key k : c.held) in.PushKey(k, false);
    Frames(1);
  }
}

TEST_F(InputTest, BadInputIsDroppedWithALine) {
  LogCapture log;
  in.PushPointer({Type::Down, 0, {std::nanf(""), 3}});
  in.PushKey(Key::Count, true);
  Frames(1);
  EXPECT_TRUE(in.PointerEvents().empty());
  // The whole event is dropped, not just its position, so a Down without usable coordinates leaves
  // no pointer held.
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(log.Count("", LogLevel::Warning), 2);
  in.SetWindowSize(0, -5);  // a minimised window
  EXPECT_EQ(in.WindowWidth(), 1);
  EXPECT_EQ(in.WindowHeight(), 1);
}

// No engine fixture here, so nothing steps this Input behind the test's back and BeginFrame alone
// makes the press visible. The size is the default in force before SetWindowSize is called.
TEST(FreeInputTest, StandaloneQueueMovesOnlyWhenAsked) {
  Input input;
  input.PushKey(Key::Space, true);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_EQ(input.WindowWidth(), 1080);
  EXPECT_EQ(input.WindowHeight(), 1920);
}

}  // namespace
}  // namespace bl::test
