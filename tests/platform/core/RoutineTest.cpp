#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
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
  runner->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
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
  EXPECT_FALSE(idle.StartRoutine(idle.Timed(1.f)).IsRunning());
  EXPECT_TRUE(idle.steps.empty());
  EXPECT_TRUE(log.Contains("Idle"));
}

}  // namespace
}  // namespace bl::test
