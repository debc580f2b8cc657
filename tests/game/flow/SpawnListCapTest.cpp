/*
 * Loads a battle whose level asks for far more monsters than allowed and checks that the spawn
 * list and the enemy count both stop at LevelInfo::kMaxMonsterCount.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/GameManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class SpawnListCap : public GameTest {
 protected:
  SpawnListCap() {
    MakeSaveStore();
    MakeInitializes();
    RegisterLevelScene("Battle");
  }
};

// A record changed after the catalogue checked it (or built in code) must not size the spawn list.
TEST_F(SpawnListCap, AHugeMonsterCountIsCappedWithOneLine) {
  Enemy_Base& grunt = MakeTemplate("Grunt");
  std::shared_ptr<LevelInfo> level = MakeLevel("Battle", {&grunt}, std::numeric_limits<int>::max());
  MakeCatalogue({level});
  bl::LogCapture log;
  engine->LoadScene("Battle");
  ASSERT_TRUE(GameManager::instance);
  GameManager& game = *GameManager::instance;
  EXPECT_EQ(game.enemyTemplates.size(), static_cast<size_t>(LevelInfo::kMaxMonsterCount));
  EXPECT_EQ(game.thisLevelEnemiesCount, LevelInfo::kMaxMonsterCount) << "the timer counts what the list holds";
  EXPECT_TRUE(log.Contains("2147483647"));

  // Exactly the limit is accepted in full. Calling SetEssentials again on the running game must
  // also rebuild the list rather than add to it, or the size would be double the limit.
  level->monsterCount = LevelInfo::kMaxMonsterCount;
  game.SetEssentials(false);
  EXPECT_EQ(game.enemyTemplates.size(), static_cast<size_t>(LevelInfo::kMaxMonsterCount));
}

}  // namespace
}  // namespace gametest
