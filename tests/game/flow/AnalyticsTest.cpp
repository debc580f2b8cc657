/*
 * Checks the names of the level events sent to analytics and the life of the start-up object that
 * decides on their debug prefix and runs the dependency check. That check completes on the
 * client's worker, so tests first run a frame to start it and then replace the client to wait for
 * it.
 */
#include <gtest/gtest.h>

#include "game/flow/AnalyticsEventManager.h"
#include "game/flow/Initializes.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class AnalyticsTest : public GameTest {
 protected:
  // Replacing the client joins its worker, so every requested check has completed afterwards.
  void FinishPendingChecks() { GameServices::Get().analytics = std::make_unique<bl::AnalyticsClient>(); }
};

// The debug flag changes the first string alone; the second keeps the plain name, so both kinds of
// run can be matched on it.
TEST_F(AnalyticsTest, LevelEventNamesWithTheDebugPrefixOnAndOff) {
  struct Case {
    LevelStats stat;
    bool debug;
    SentEvent expected;
  };
  const Case cases[] = {
      {LevelStats::Start, false, {"Level_Start", "Level_Start", "Level 1"}},
      {LevelStats::Fail, false, {"Level_Fail", "Level_Fail", "Level 1"}},
      {LevelStats::Complete, false, {"Level_Complete", "Level_Complete", "Level 1"}},
      {LevelStats::Start, true, {"Debug_Level_Start", "Level_Start", "Level 1"}},
      {LevelStats::Fail, true, {"Debug_Level_Fail", "Level_Fail", "Level 1"}},
      {LevelStats::Complete, true, {"Debug_Level_Complete", "Level_Complete", "Level 1"}},
  };
  // One object serves all the cases, so the flag must be read at each send and not once at
  // start-up.
  Initializes& init = MakeInitializes();
  for (const Case& c : cases) {
    init.DebugModeEvents = c.debug;
    AnalyticsEventManager::SendLevelStats(c.stat, "Level 1");
    EXPECT_EQ(Events().back(), c.expected);
  }
  // One event for each case: no send is doubled or lost.
  EXPECT_EQ(Events().size(), std::size(cases));
}

TEST_F(AnalyticsTest, WithoutAStartUpObjectEventsGoUnprefixed) {
  bl::LogCapture log;
  AnalyticsEventManager::SendLevelStats(LevelStats::Fail, "Level 2");
  EXPECT_EQ(Events(), (std::vector<SentEvent>{{"Level_Fail", "Level_Fail", "Level 2"}}));
  EXPECT_TRUE(log.Contains("no start-up object"));
}

TEST_F(AnalyticsTest, ASecondStartUpObjectDestroysItsOwnSceneObject) {
  Initializes& first = MakeInitializes();
  Frames(1);
  bl::Scene& later = MakeScene("Later");
  // Watched through a reference because the whole object goes, not just its component; the
  // reference then reads as false.
  bl::Ref<bl::GameObject> second = &later.CreateObject("Initializes");
  second->AddComponent<Initializes>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(Initializes::instance.Get(), &first);
  EXPECT_EQ(first.gameObject().scene(), &engine->PersistentScene()) << "it survives scene loads";
}

TEST_F(AnalyticsTest, TheDependencyCheckStoresTheAppHandleOrLogsTheStatus) {
  Initializes& ok = MakeInitializes();
  Frames(1);  // its first frame starts the client
  FinishPendingChecks();
  EXPECT_TRUE(ok.App().IsValid());

  bl::LogCapture log;
  // The first object must be gone at once, or the next one would count as a second and destroy
  // itself.
  engine->DestroyImmediate(ok.gameObject());
  // Set after the client was replaced above and before the frame that starts the check, so it
  // applies to the failing object's check.
  GameServices::Get().analytics->SetNextCheckStatus(3);
  Initializes& failing = MakeInitializes();
  Frames(1);
  FinishPendingChecks();
  EXPECT_FALSE(failing.App().IsValid());
  EXPECT_EQ(log.Count("could not resolve all analytics dependencies: 3", bl::LogLevel::Error), 1);
}

}  // namespace
}  // namespace gametest
