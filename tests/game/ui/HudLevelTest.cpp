// The battle HUD in the real menu and level 1: the monster-health bar falling with the monsters'
// health, power-up tiles draining with their items and standing still under a pause, a newer item
// of a type taking over its tile, a lost tile coming back, the pause button, and leaving the battle.
#include <gtest/gtest.h>

#include <string>

#include "content/GameSprites.h"
#include "content/Hud.h"
#include "game/enemies/Enemy_Base.h"
#include "game/ui/HUDItem.h"
#include "game/ui/PauseDialog.h"
#include "platform/core/Time.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace gametest {
namespace {

using Type = Item_Base::ItemTypes;

// Plays level 1 with the real content and watches the HUD follow it. Monsters are hurt through
// their Health setter and power-ups are used directly, without being picked up, so a test knows
// how much health or time is gone. Time advances through Frames, 60 of which make one second here,
// and tile fills are checked as seconds left over the tile's total. The level has to be started
// before the HUD page is fetched and its tiles are looked up.
class HudLevelTest : public LevelContentTest {
 protected:
  void SetUp() override {
    LevelContentTest::SetUp();
    StartLevel(0);
    hud = HUDPage::instance.Get();
    ASSERT_NE(hud, nullptr);
  }
  // A copy of the power-up template `name`, taken up by the gunner at once.
  Item_Base& Use(const std::string& name, float seconds = 0) {
    bl::GameObject* original = engine->Templates().Find(name);
    // Works on a copy, so a changed duration or the `used` mark does not stick to the template
    // that later calls copy again.
    auto* item = bl::Instantiate(*original)->GetComponent<Item_Base>();
    game->MoveObjectToGameScene(item->gameObject());
    // With `seconds` left at 0 the copy keeps the duration of its template.
    if (seconds > 0) item->usageTime = seconds;
    item->used = true;
    item->Use();
    return *item;
  }
  // Needs a live tile of that type, since TileOf gives null when there is none.
  float Fill(Type type) { return hud->TileOf(type)->LoadingImage()->fillAmount(); }

  HUDPage* hud = nullptr;
};

TEST_F(HudLevelTest, TheBarFallsAsTheLevelsMonstersAreHurt) {
  float expected = 0;
  // GetHealth also counts the monsters a template splits into, so the sum covers health that
  // enters the battle only after a split.
  for (const bl::Ref<Enemy_Base>& e : game->enemyTemplates) expected += HUDPage::GetHealth(*e);
  ASSERT_GT(expected, 0);
  EXPECT_FLOAT_EQ(hud->TotalHealthAtStart(), expected) << "the list the battle spawns from";
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 1);
  EXPECT_TRUE(hud->EnemyIconImg()->gameObject().activeSelf());
  EXPECT_EQ(hud->LevelText()->text, "LEVEL 1");

  // Looks again at the direct children of the enemies' parent on each call and skips the dead, so
  // the result is a monster that can still be hurt.
  const auto firstMonster = [&]() -> Enemy_Base* {
    for (bl::Transform* child : game->enemiesParent->transform().children())
      if (auto* e = child->gameObject().GetComponent<Enemy_Base>(); e && e->isAlive()) return e;
    return nullptr;
  };
  ASSERT_TRUE(FramesUntil([&] { return firstMonster() != nullptr; }, 600));
  Enemy_Base* monster = firstMonster();
  const float before = hud->HealthBar()->value();
  monster->Health(monster->Health() - 20);
  // The bar drops by the share of the whole level's health: with a total of 400, for example, 20
  // points would lower it by 0.05.
  EXPECT_NEAR(hud->HealthBar()->value(), before - 20 / expected, 1e-5f);
  monster->Health(0);
  EXPECT_LT(hud->HealthBar()->value(), before - 20 / expected);
}

TEST_F(HudLevelTest, ATileDrainsWithItsItemStandsStillUnderAPauseAndGoesWithIt) {
  Item_Base& item = Use("Item_FireRate", 4);
  Frames(1);
  HUDItem* tile = hud->TileOf(Type::FireRate);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->transform().parent(), hud->ActiveItemParent());
  EXPECT_EQ(tile->ItemName()->text, item.itemName);
  EXPECT_NE(tile->Icon()->sprite, 0u) << "the power-up has a picture";
  EXPECT_NEAR(Fill(Type::FireRate), 1, 0.02f);

  Frames(60);
  // 60 frames are 1 of the item's 4 seconds, which leaves 3 / 4 = 0.75.
  EXPECT_NEAR(Fill(Type::FireRate), 0.75f, 0.02f);
  bl::Time::SetTimeScale(0);
  // Two seconds' worth of frames at time scale 0 must not move the fill; if they counted, it would
  // be down to 0.25.
  Frames(120);
  EXPECT_NEAR(Fill(Type::FireRate), 0.75f, 0.02f);
  bl::Time::SetTimeScale(1);

  // About 3 seconds, or 180 frames, are left after the pause, so 200 frames take the item past its
  // end.
  Frames(200);
  EXPECT_EQ(hud->TileOf(Type::FireRate), nullptr);
  EXPECT_TRUE(hud->ActiveItemParent()->children().empty()) << "the tile removed itself";
}

TEST_F(HudLevelTest, ANewerItemOfTheSameTypeTakesOverItsTile) {
  Use("Item_FireRate", 10);
  Use("Item_Damage", 10);
  Frames(4 * 60);
  HUDItem* tile = hud->TileOf(Type::FireRate);
  ASSERT_NE(tile, nullptr);
  // The first item is 4 seconds into its 10 here. The newer one restarts the countdown from 12,
  // but the tile keeps 10 as its full length.
  Item_Base& newer = Use("Item_FireRate", 12);
  Frames(1);
  EXPECT_EQ(hud->TileOf(Type::FireRate), tile);
  EXPECT_EQ(tile->CurrentItem(), &newer);
  EXPECT_FLOAT_EQ(Fill(Type::FireRate), 1) << "12 s against the first item's 10, clamped";
  EXPECT_NEAR(tile->TotalSeconds(), 10, 0.05f) << "the first item's duration, taken on its first frame";
  Frames(60 * 5);
  // 12 - 5 = 7 seconds left, measured against the kept total of 10, gives 0.7.
  EXPECT_NEAR(Fill(Type::FireRate), 0.7f, 0.02f);
  // The damage item is about 9 seconds into its 10, so its tile is still there next to the
  // fire-rate one.
  EXPECT_EQ(hud->ActiveItemParent()->children().size(), 2u) << "one tile per type";
}

TEST_F(HudLevelTest, ALostTileComesBackAndLeavingTheBattleClearsTiles) {
  Use("Item_MoveSpeed", 10);
  Frames(1);
  HUDItem* tile = hud->TileOf(Type::MovementSpeed);
  ASSERT_NE(tile, nullptr);
  bl::Destroy(tile->gameObject());
  Frames(2);
  HUDItem* again = hud->TileOf(Type::MovementSpeed);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->gameObject().activeInHierarchy());

  Use("Item_Gun_MiniGun");
  Frames(1);
  EXPECT_NE(hud->CurrentGunImage()->sprite, bl::SpriteLibrary::Find(content::sprites::kPistol));
  UI_Manager::instance->StartNewLevel();
  EXPECT_FALSE(hud->gameObject().activeSelf());
  Frames(1);
  EXPECT_TRUE(hud->ActiveItemParent()->children().empty());
  EXPECT_EQ(hud->CurrentGunImage()->sprite, bl::SpriteLibrary::Find(content::sprites::kPistol));
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 1);
}

TEST_F(HudLevelTest, ThePauseButtonOpensThePauseDialog) {
  bl::Transform* button = hud->transform().Find("Pause Button");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->gameObject().GetComponent<bl::Button>(), hud->PauseButton());
  hud->PauseButton()->onClick.Invoke();
  ASSERT_TRUE(PauseDialog::instance);
  EXPECT_TRUE(PauseDialog::instance->gameObject().activeSelf());
  // Resumes between the two presses, so the HUD has been through a pause and back before the
  // listeners are counted. A second listener would make one click act twice.
  hud->Countinue();
  hud->PauseButton()->onClick.Invoke();
  EXPECT_EQ(hud->PauseButton()->onClick.ListenerCount(), 1u) << "bound once however often the HUD is refreshed";
}

}  // namespace
}  // namespace gametest
