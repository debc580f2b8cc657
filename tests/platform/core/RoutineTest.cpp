/*
 * Drives coroutine routines owned by a Behaviour and checks when their steps run, what ends them
 * early and what they cost in allocations. The Runner coroutines append a word to steps around
 * each suspension, so a test starts one, advances the engine with Frames and compares the recorded
 * order. Handles report whether a routine is still alive, and the engine's routine count shows
 * whether ended ones have left the scheduler.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

class Runner : public Behaviour {
  BL_COMPONENT(Runner)
 public:
  std::vector<std::string> steps;
  Routine Timed(float seconds) {
    steps.push_back("begin");
    co_await WaitSeconds(seconds);
    steps.push_back("after wait");
    co_await NextFrame();
    steps.push_back("next frame");
  }
  Routine Inner() {
    steps.push_back("inner");
    co_await NextFrame();
    steps.push_back("inner done");
  }
  Routine Outer() {
    co_await Inner();
    steps.push_back("outer done");
  }
  // StartRoutine runs the body up to its first wait, so SetActive(false) ends this routine while
  // its own code is still executing. Control must still return normally from that call and reach
  // the co_await, but never the line after it.
  Routine DeactivatesItself() {
    steps.push_back("before");
    gameObject().SetActive(false);
    co_await NextFrame();
    steps.push_back("never");
  }
};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    MakeScene();
    runner = &GameObject::Create("R").AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndWaitsScaledSeconds) {
  RoutineHandle h = runner->StartRoutine(runner->Timed(0.5f));
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(h.IsRunning());
  Frames(29);  // 29/60 s < 0.5 s
  EXPECT_EQ(runner->steps.size(), 1u);
  // The 30th frame brings the clock to 30/60 s = 0.5 s. The routine then suspends again on
  // NextFrame, so its last step needs one frame more.
  Frames(1);
  EXPECT_EQ(runner->steps.back(), "after wait");
  Frames(1);
  EXPECT_EQ(runner->steps.back(), "next frame");
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsButNotFrameWaits) {
  runner->StartRoutine(runner->Timed(0.1f));
  Time::SetTimeScale(0.f);
  Frames(100);
  EXPECT_EQ(runner->steps.size(), 1u);
  Time::SetTimeScale(1.f);
  // 0.1 s is six frames at 60 per second; the seventh leaves room for rounding in the summed time.
  // By then "next frame" may also be recorded, hence the check for at least two steps.
  Frames(7);
  ASSERT_GE(runner->steps.size(), 2u);
  EXPECT_EQ(runner->steps[1], "after wait");
}

TEST_F(RoutineTest, StopByHandleAndByDeactivation) {
  RoutineHandle h = runner->StartRoutine(runner->Timed(0.1f));
  runner->StopRoutine(h);
  runner->StopRoutine(h);  // stale handle: harmless
  Frames(20);
  EXPECT_EQ(runner->steps.size(), 1u);

  runner->steps.clear();
  RoutineHandle h2 = runner->StartRoutine(runner->Timed(0.1f));
  runner->gameObject().SetActive(false);
  EXPECT_FALSE(h2.IsRunning());
  // Turning the object on again must not revive the routine: 20 frames are well past its 0.1 s
  // wait, yet "begin" stays the only step.
  runner->gameObject().SetActive(true);
  Frames(20);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"begin"}));

  // Disabling only the behaviour keeps its routines going.
  runner->steps.clear();
  runner->StartRoutine(runner->Timed(0.f));
  runner->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(runner->steps.back(), "next frame");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
  RoutineHandle h = runner->StartRoutine(runner->DeactivatesItself());
  EXPECT_FALSE(h.IsRunning());
  // With the object active again, a routine that had merely been paused would resume and record
  // "never".
  runner->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  // Awaiting Inner suspends Outer until Inner has finished, across Inner's own frame wait.
  runner->StartRoutine(runner->Outer());
  Frames(2);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, DestroyedOrInactiveOwnerRefusesAndDestroyEndsRoutines) {
  LogCapture log;
  runner->StartRoutine(runner->Timed(1.f));
  engine->Destroy(runner->gameObject());
  Frames(1);
  EXPECT_EQ(engine->Routines().Count(), 0u);

  Runner& idle = GameObject::Create("Idle").AddComponent<Runner>();
  idle.gameObject().SetActive(false);
  // Calling Timed only creates the routine; its body starts inside StartRoutine. A refused start
  // therefore leaves steps empty, without even "begin".
  EXPECT_FALSE(idle.StartRoutine(idle.Timed(1.f)).IsRunning());
  EXPECT_TRUE(idle.steps.empty());
  EXPECT_TRUE(log.Contains("Idle"));
}

// Routines that keep no records of their own, so an allocation check sees only the scheduler's.
class Pulse : public Behaviour {
  BL_COMPONENT(Pulse)
 public:
  int beats = 0;
  Routine Beat(float seconds) {
    co_await WaitSeconds(seconds);
    co_await Settle();
    ++beats;
  }
  Routine Settle() { co_await NextFrame(); }
};

// Short routines start by the dozen in a battle (shakes, flashes); once warm, starting, nesting,
// finishing and stopping them allocates nothing, and the handle of an ended one stays ended.
TEST_F(RoutineTest, WarmRoutinesAllocateNothing) {
  Pulse& pulse = GameObject::Create("Pulse").AddComponent<Pulse>();
  const auto frame = [&](int i) {
    // The waits cycle through 0, 0.05 and 0.1 s, so routines of different ages overlap.
    RoutineHandle h = pulse.StartRoutine(pulse.Beat(0.05f * static_cast<float>(i % 3)));
    pulse.StartRoutine(pulse.Beat(0.1f));
    if (i % 4 == 0) pulse.StopRoutine(h);
    if (i % 10 == 0) {  // ends every routine it owns
      pulse.gameObject().SetActive(false);
      pulse.gameObject().SetActive(true);
    }
    Frames(1);
  };
  // A handle keeps its routine's record (not the frame) until it goes: take it before warming.
  RoutineHandle ended = pulse.StartRoutine(pulse.Beat(0));
  Frames(2);
  ASSERT_FALSE(ended.IsRunning());
  // The pattern repeats every 60 calls, the common multiple of 3, 4 and 10, so both loops of 120
  // make the same demands.
  for (int i = 0; i < 120; ++i) frame(i);  // the same pattern: the lists reach their size
  const int beatsBefore = pulse.beats;
  const long before = AllocationCount();
  for (int i = 0; i < 120; ++i) frame(i);
  EXPECT_EQ(AllocationCount() - before, 0);
  // Of the 240 routines started in this loop, 30 are stopped by handle and others are cut off by
  // deactivation; this confirms that full runs were measured too.
  EXPECT_GT(pulse.beats - beatsBefore, 60) << "many ran to their end";
  EXPECT_FALSE(ended.IsRunning());
  Frames(10);
  pulse.gameObject().SetActive(false);
  EXPECT_EQ(engine->Routines().Count(), 0u);
}

}  // namespace
}  // namespace bl::test
