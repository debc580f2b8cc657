#include <gtest/gtest.h>

#include "game/flow/LevelManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class LevelManagerTest : public GameTest {
 protected:
  // A catalogue of `count` entries whose scene names are "L0", "L1"...
  LevelManager& MakeLevels(int count) {
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < count; ++i) levels.push_back(MakeLevel(std::string("L").append(std::to_string(i)), {}, 0));
    return MakeCatalogue(std::move(levels));
  }
  SaveOrLoadManager& save = MakeSaveStore();
};

TEST_F(LevelManagerTest, CurrentLevelIsTheSavedLevelModuloTheCatalogue) {
  struct Case {
    int entries, saved, expected;
  };
  const Case cases[] = {{5, 7, 2}, {5, 4, 4}, {5, 5, 0}, {5, 0, 0}, {12, 12, 0}, {12, 25, 1}, {1, 9, 0},
                        {5, -1, 0},   // -1 is "nothing stored": the getter makes it 0
                        {5, -6, 0}};  // a damaged negative save is kept aside and plays the first entry
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, saved " << c.saved);
    LevelManager& catalogue = MakeLevels(c.entries);
    save.CurrentLevel(c.saved);
    EXPECT_EQ(LevelManager::GetCurrentLevelInfo(), catalogue.allLevels[static_cast<size_t>(c.expected)]);
    EXPECT_EQ(LevelManager::GetEnviromentDatas(), catalogue.allLevels[static_cast<size_t>(c.expected)]->enviromentDatas);
  }
}

TEST_F(LevelManagerTest, LevelInfoWrapsOnlyPastTheEnd) {
  LevelManager& catalogue = MakeLevels(5);
  EXPECT_EQ(LevelManager::GetLevelInfo(5), catalogue.allLevels[0]);
  EXPECT_EQ(LevelManager::GetLevelInfo(4), catalogue.allLevels[4]);
  EXPECT_EQ(LevelManager::GetLevelInfo(13), catalogue.allLevels[3]);
  bl::LogCapture log;
  // A direct lookup has no getter to turn -1 into 0, so here it wraps to the last entry and is
  // logged.
  EXPECT_EQ(LevelManager::GetLevelInfo(-1), catalogue.allLevels[4]);
  EXPECT_TRUE(log.Contains("negative"));
}

TEST_F(LevelManagerTest, NoCatalogueGivesNoRecordAndALogLine) {
  bl::LogCapture log;
  EXPECT_EQ(LevelManager::GetCurrentLevelInfo(), nullptr);
  EXPECT_EQ(LevelManager::LoadGameLevel(), nullptr);
  EXPECT_TRUE(LevelManager::GetEnviromentDatas().empty());
  EXPECT_TRUE(log.Contains("no level catalogue"));
}

TEST_F(LevelManagerTest, MaximaNeverFallBelowTheirMinimaAndAReadRaisesTheStoredValue) {
  struct Case {
    float minDelay, storedMax, readMax;
  };
  // In the first case 2 is stored and the minimum then rises to 3, so the read must return 3.
  for (const Case& c : {Case{3, 2, 3}, Case{3, 5, 5}, Case{3, 3, 3}, Case{0, 0, 0}}) {
    LevelInfo info;
    info.spawnMinDelay = 0;
    info.SpawnMaxDelay(c.storedMax);  // stored as given while the minimum is 0
    info.spawnMinDelay = c.minDelay;
    EXPECT_EQ(info.SpawnMaxDelay(), c.readMax);
    // With the minimum back at 0 nothing lifts the value any more: had the first read left the
    // record alone, the first case would give 2 here.
    info.spawnMinDelay = 0;
    EXPECT_EQ(info.SpawnMaxDelay(), c.readMax) << "the read must have changed the record";
  }
  struct WriteCase {
    int minCount, written, stored;
  };
  // A write is lifted at once: 1 written against a minimum of 2 is stored as 2, which shows when
  // the minimum is taken away before the read.
  for (const WriteCase& c : {WriteCase{2, 1, 2}, WriteCase{2, 4, 4}, WriteCase{2, 2, 2}}) {
    LevelInfo info;
    info.minWallDummyCount = c.minCount;
    info.MaxWallDummyCount(c.written);
    info.minWallDummyCount = 0;
    EXPECT_EQ(info.MaxWallDummyCount(), c.stored);
  }
  LevelInfo info;
  info.spawnMinDelay = 1;
  // Every ordering comparison with NaN is false, so a simple test for a value below the minimum
  // would let it through.
  info.SpawnMaxDelay(std::nanf(""));
  EXPECT_EQ(info.SpawnMaxDelay(), 1) << "NaN is no maximum";
}

TEST_F(LevelManagerTest, RepeatAppendsCopiesWithTheirOwnListsButSharedEnviromentRecords) {
  Enemy_Base& grunt = MakeTemplate("Grunt");
  LevelManager& catalogue = MakeLevels(3);
  for (auto& level : catalogue.allLevels) {
    level->enemiesTemplates.emplace_back(&grunt);
    level->enviromentDatas.push_back(std::make_shared<EnviromentData>());
    level->minWallDummyCount = 2;
  }
  catalogue.allLevels[1]->spawnMinDelay = 4;  // stored max 2 lies below: the copy reads it raised
  // This copies the pointers, not the records, so it keeps hold of the three authored levels while
  // the catalogue's list grows.
  const std::vector<std::shared_ptr<LevelInfo>> authored = catalogue.allLevels;

  catalogue.repeatCountForLevels = 2;
  catalogue.RepeatThisLevels();

  // The repeat count is the number of extra rounds: 3 authored levels plus 2 times 3 copies make
  // 9, and entry i repeats entry i modulo 3.
  ASSERT_EQ(catalogue.allLevels.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const LevelInfo& copy = *catalogue.allLevels[i];
    LevelInfo& source = *authored[i % 3];
    EXPECT_EQ(copy.sceneName, source.sceneName);
    EXPECT_EQ(copy.enemiesTemplates, source.enemiesTemplates);
    EXPECT_EQ(copy.enviromentDatas[0], source.enviromentDatas[0]) << "the record itself is shared";
    // The first three entries are the authored records themselves, so the checks for separate
    // objects start with the copies.
    if (i < 3) continue;
    EXPECT_NE(&copy, &source);
    EXPECT_NE(&copy.enemiesTemplates, &source.enemiesTemplates);
    EXPECT_NE(&copy.enviromentDatas, &source.enviromentDatas);
  }
  // Entry 4 is a copy of authored entry 1, whose minimum delay of 4 lifted the maximum.
  EXPECT_EQ(catalogue.allLevels[4]->SpawnMaxDelay(), 4);
  EXPECT_EQ(catalogue.allLevels[4]->MaxWallDummyCount(), 2);
  EXPECT_EQ(authored[1]->SpawnMaxDelay(), 4);

  catalogue.allLevels[3]->enemiesTemplates.clear();
  EXPECT_EQ(authored[0]->enemiesTemplates.size(), 1u) << "a copy's template list is its own";

  // No rounds means nothing is appended, and the copies made earlier stay.
  catalogue.repeatCountForLevels = 0;
  catalogue.RepeatThisLevels();
  EXPECT_EQ(catalogue.allLevels.size(), 9u);
}

TEST_F(LevelManagerTest, LoadsTheCurrentLevelAdditivelyAndUnloadsTheSecondScene) {
  int built = 0;
  for (const char* name : {"L0", "L1"})
    engine->RegisterScene(name, [&built](bl::Scene& s) {
      ++built;
      s.CreateObject("ground");
    });
  MakeLevels(2);
  // Level 3 over two entries gives index 1, so L1 must be loaded.
  save.CurrentLevel(3);
  auto op = LevelManager::LoadGameLevel();
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone()) << "the load is asynchronous";
  Frames(1);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(engine->SceneCount(), 2);
  EXPECT_EQ(engine->GetSceneAt(0), &Menu()) << "the menu stays loaded";
  EXPECT_EQ(engine->GetSceneAt(1)->name(), "L1");

  LevelManager::UnloadGameScene();
  EXPECT_EQ(engine->SceneCount(), 1);
  EXPECT_EQ(engine->GetSceneAt(0), &Menu());
  bl::LogCapture log;
  // With the menu as the sole scene left there is nothing to unload; the call must log this and
  // leave the menu alone.
  LevelManager::UnloadGameScene();
  EXPECT_EQ(engine->SceneCount(), 1);
  EXPECT_TRUE(log.Contains("no level scene"));
}

}  // namespace
}  // namespace gametest
