// The real content headless: level 1 from the game's own catalogue, entered from the main menu,
// brings every monster of its entry, starts the battle, and its monsters chase, rage and run.
#include <gtest/gtest.h>

#include <set>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/PlayerFireRangeObject.h"
#include "game/defenders/Wall_Base.h"
#include "game/enemies/AllLayersTag.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/ui/UI_Manager.h"
#include "tests/support/EngineFixture.h"

namespace {

class LevelRunTest : public bl::test::EngineTest {};

TEST_F(LevelRunTest, LevelOneSpawnsEveryMonsterOfItsEntryAndTheyFight) {
  engine->Seed(7);
  engine->System<GameServices>();
  const content::GameData data = content::LoadGameData(*engine);
  ASSERT_TRUE(data.ok()) << data.Message();
  const std::shared_ptr<LevelInfo> first = data.levels.front();
  content::RegisterMenuScene(*engine, data);
  ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
  ASSERT_TRUE(FramesUntil([] { return UI_Manager::instance && UI_Manager::instance->LevelLoad(); }, 60));
  Frames(5);
  UI_Manager::instance->StartGame();

  ASSERT_TRUE(FramesUntil([] { return GameManager::instance && GameManager::instance->GameStarted; }, 600))
      << "the first entrance starts the battle";
  GameManager& game = *GameManager::instance;
  EXPECT_EQ(game.gameObject().scene()->name(), first->sceneName);
  ASSERT_TRUE(PlayerControl::instance);
  // The gunner cannot shoot back yet: let it shrug off everything after the first touch, so
  // that the whole entry comes.
  PlayerControl::instance->maxInvinsibleTime = 1e6f;
  // Nor shoot at all: the monsters live long enough to chase, rage and run at the walls.
  if (PlayerControl::instance->fireRangeObject) PlayerControl::instance->fireRangeObject->gameObject().SetActive(false);

  std::set<int> states;
  std::set<int> layers;
  bool chased = false;
  const bool done = FramesUntil(
      [&] {
        for (const bl::Ref<Enemy_Base>& e : game.allEnemies)
          if (e) {
            states.insert(static_cast<int>(e->CurrentState()));
            layers.insert(e->gameObject().layer());
            chased = chased || glm::length(e->gameObject().GetComponent<bl::Rigidbody>()->velocity()) > 0.5f;
          }
        bool wallHit = false;
        for (const bl::Ref<Wall_Base>& wall : game.allWalls) wallHit = wallHit || (wall && wall->Health() < wall->maxHealth);
        // Everything spawned, and the chase has turned into a run at a wall somewhere.
        return game.EnemiesSpawnedCount() == first->monsterCount && states.count(1) > 0 && states.count(2) > 0 && wallHit;
      },
      60 * 120);
  EXPECT_TRUE(done);
  EXPECT_EQ(game.EnemiesSpawnedCount(), first->monsterCount);
  EXPECT_GE(static_cast<int>(game.allEnemies.size()), first->monsterCount);
  EXPECT_TRUE(game.GameStarted);
  EXPECT_TRUE(chased);
  for (int s : {3, 2, 1}) EXPECT_EQ(states.count(s), 1u) << "state " << s << " seen";
  for (int l : {AllLayersTag::EnemyInChaseLayer, AllLayersTag::EnemyLayer}) EXPECT_EQ(layers.count(l), 1u) << l;
  int damaged = 0;
  for (const bl::Ref<Wall_Base>& wall : game.allWalls)
    if (wall && wall->Health() < wall->maxHealth) ++damaged;
  EXPECT_GT(damaged, 0) << "a run reached a wall";
}

}  // namespace
