// The battle HUD on hand-made widgets: the level's health total and bar (split children, an empty
// or healthless spawn list, the list drawn again after opening), the level number, the frame-rate
// read-out under a pause, and a tile measured against no time at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/UiBuild.h"
#include "game/ui/HUDItem.h"
#include "game/weapons/Item_FireRate.h"
#include "platform/core/Time.h"
#include "tests/game/GameFixture.h"
#include "tests/support/AllocationCounter.h"

namespace gametest {
namespace {

// Assembles the HUD page from bare widgets and writes the battle's spawn list directly, so that
// expected totals can be worked out by hand. Opening the page takes the total health and the
// monster picture from that list, and takes them once more on the following frame; DisplayHealth
// then lowers the bar by the damage it is given. Because of this, it matters whether a test
// changes the list before opening, or between opening and the first frame.
class HudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeSaveStore();
    parts = MakeUi(false);
    hud = parts.hud;
    bl::GameObject& page = hud->gameObject();
    auto child = [&](const char* name) -> bl::GameObject& { return Menu().CreateObject(name, &page.transform()); };
    hud->SetHealthBar(&child("Bar").AddComponent<bl::Slider>());
    hud->SetEnemyIconImg(&child("Monster Icon").AddComponent<bl::Image>());
    hud->SetLevelText(&child("Level").AddComponent<bl::Text>());
    hud->fpsText = &child("FPS").AddComponent<bl::Text>();
    game = &Menu().CreateObject("Game Manager").AddComponent<GameManager>();
  }

  // The list is replaced before the page opens, because opening is what reads it. The pointers are
  // kept as references to the templates, not as copies.
  void Open(std::vector<Enemy_Base*> spawnList) {
    game->enemyTemplates.clear();
    for (Enemy_Base* e : spawnList) game->enemyTemplates.emplace_back(e);
    parts.ui->OpenPage(hud);
  }

  // `childs` are the monsters this one splits into; listing the same template twice means two of
  // them are born.
  Enemy_Base& Monster(const std::string& name, int health, std::initializer_list<Enemy_Base*> childs = {},
                      bl::TextureId picture = 0) {
    Enemy_Base& e = MakeTemplate(name, childs);
    e.maxHealth = health;
    e.monsterImage = picture;
    return e;
  }

  UiParts parts;
  HUDPage* hud = nullptr;
  GameManager* game = nullptr;
};

TEST_F(HudTest, TheTotalCountsSplitChildrenAndTheBarShowsFullEvenWithoutHealth) {
  Enemy_Base& small = Monster("Small", 40);
  Enemy_Base& splitter = Monster("Splitter", 100, {&small, &small}, 7);
  Enemy_Base& plain = Monster("Plain", 100, {}, 9);
  Enemy_Base& empty = Monster("Husk", 0, {}, 5);
  struct Case {
    const char* what;
    std::vector<Enemy_Base*> list;
    float total;
    bool iconShown;
    bl::TextureId icon;
  };
  // First total: the splitter brings 100 + 40 + 40 = 180 and the two plain ones 100 each, 380
  // together. An empty list hides the icon, while monsters without health still show theirs.
  const Case cases[] = {
      {"three, one splitting into two", {&splitter, &plain, &plain}, 380, true, 7},
      {"an empty spawn list", {}, 0, false, 0},
      {"monsters without health", {&empty, &empty}, 0, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Moves the bar off full first, so that the 1 read after opening must have been set by the
    // page.
    hud->HealthBar()->SetValue(0.25f);
    Open(c.list);
    EXPECT_FLOAT_EQ(hud->TotalHealthAtStart(), c.total);
    EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 1);
    EXPECT_EQ(hud->EnemyIconImg()->gameObject().activeSelf(), c.iconShown);
    if (c.iconShown) {
      EXPECT_EQ(hud->EnemyIconImg()->sprite, c.icon);
    }
    // When the total is 0, the share of health left would be 0 / 0, which is not a number; the bar
    // has to stay full instead.
    HUDPage::DisplayHealth(0);
    EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 1) << "no 0/0";
  }

  Open({&splitter, &plain});
  HUDPage::DisplayHealth(70);
  // The total is 180 + 100 = 280, and 280 - 70 leaves 210.
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 210.f / 280.f);
  EXPECT_FLOAT_EQ(hud->GetTotalDamageValue(), 70);
  // Damage adds up over calls: 70 + 210 = 280, the whole total, so the bar is empty.
  HUDPage::DisplayHealth(210);
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 0);
}

TEST_F(HudTest, TheTotalAndPictureAreTakenAgainAfterTheBattleDrawsTheSpawnListAgain) {
  Enemy_Base& brute = Monster("Brute", 200, {}, 3);
  Enemy_Base& grunt = Monster("Grunt", 50, {}, 4);
  // 200 + 200 + 50 = 450, with the picture of the first monster in the list.
  Open({&brute, &brute, &grunt});
  EXPECT_FLOAT_EQ(hud->TotalHealthAtStart(), 450);
  // What the battle start does after the page opened: fewer, other monsters.
  game->enemyTemplates = {bl::Ref<Enemy_Base>(&grunt), bl::Ref<Enemy_Base>(&grunt)};
  // This first frame is when the page takes the total again: 2 x 50 = 100. Had it kept 450,
  // beating both monsters would leave the bar at 350 / 450.
  Frames(1);
  EXPECT_FLOAT_EQ(hud->TotalHealthAtStart(), 100);
  EXPECT_EQ(hud->EnemyIconImg()->sprite, 4u);
  HUDPage::DisplayHealth(100);
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 0) << "the bar reaches empty with the last monster";
  // Further frames must not take the total again, or the bar could jump back to full in
  // mid-battle.
  Frames(2);
  EXPECT_FLOAT_EQ(hud->TotalHealthAtStart(), 100) << "taken again once per opening only";
  EXPECT_FLOAT_EQ(hud->HealthBar()->value(), 0);
}

TEST_F(HudTest, TheReadOutsCountMonstersStillToBeatAndTheCoinTotal) {
  bl::Text& left = Menu().CreateObject("Left", &hud->gameObject().transform()).AddComponent<bl::Text>();
  bl::Text& coins = Menu().CreateObject("Coins", &hud->gameObject().transform()).AddComponent<bl::Text>();
  hud->monstersLeftText = &left;
  hud->coinsText = &coins;
  Enemy_Base& small = Monster("Small", 40);
  Enemy_Base& splitter = Monster("Splitter", 100, {&small, &small});
  Enemy_Base& plain = Monster("Plain", 100);
  SaveOrLoadManager::instance->Coins(40);
  Open({&splitter, &plain});
  Frames(1);
  EXPECT_EQ(left.text, "4") << "a splitter stands for itself and its two halves";
  EXPECT_EQ(coins.text, "40");

  // Monsters of the battle (each lists itself as it is created), put to sleep at once: only
  // their health is read.
  Enemy_Base& husk = Monster("Husk", 0);
  // Returns the copy and not the template, so the caller can destroy one without touching the kind
  // it came from.
  auto monster = [&](Enemy_Base& kind) -> bl::GameObject& {
    bl::GameObject* o = bl::Instantiate(kind.gameObject());
    o->SetActive(false);
    return *o;
  };
  // One alive, one dead but present, and one dead and already removed: 4 planned - 2 beaten = 2
  // left. The live monster still counts as left, and the removed one still counts as beaten.
  monster(plain);
  monster(husk);
  engine->DestroyImmediate(monster(husk));  // the dead go a few seconds after dying
  // 40 + 25 = 65, in the saved total and in the label alike.
  Zel::UI::Zel_Page::GetCoinReward(25);
  Frames(1);
  EXPECT_EQ(left.text, "2");
  EXPECT_EQ(coins.text, "65");
  EXPECT_EQ(SaveOrLoadManager::instance->Coins(), 65) << "the read-out and the saved total agree";

  // Six monsters are now beaten against four planned, which would read -2 without a floor at zero.
  for (int i = 0; i < 4; ++i) monster(husk);
  Frames(1);
  EXPECT_EQ(left.text, "0") << "never below none";

  content::ui::Fitted(coins);  // as the real HUD has it
  // These frames let the newly fitted label settle, so the count taken next covers only frames in
  // which nothing changes.
  Frames(2);
  const long before = bl::test::AllocationCount();
  Frames(30);
  EXPECT_EQ(bl::test::AllocationCount(), before) << "unchanged read-outs cost no allocation";
}

TEST_F(HudTest, TheLevelNumberCountsFromOne) {
  // Saved levels count from 0, so a stored 4 reads "LEVEL 5".
  for (int level : {0, 4}) {
    SaveOrLoadManager::instance->CurrentLevel(level);
    Open({});
    EXPECT_EQ(hud->LevelText()->text, "LEVEL " + std::to_string(level + 1));
  }
}

TEST_F(HudTest, TheFrameRateKeepsItsLastValueWhileTimeStands) {
  Open({});
  Frames(3, 1.f / 50);
  EXPECT_EQ(hud->fpsText->text, "50");
  // At time scale 0 a frame takes no game time, so no rate can be worked out from it and the last
  // one, 50, must stay.
  bl::Time::SetTimeScale(0);
  Frames(3, 1.f / 50);
  EXPECT_EQ(hud->fpsText->text, "50");
  bl::Time::SetTimeScale(1);
  // Frames twice as long halve the rate from 50 to 25, which shows that the read-out picks up
  // again after the pause.
  Frames(2, 1.f / 25);
  EXPECT_EQ(hud->fpsText->text, "25");
}

TEST_F(HudTest, ATileOfAnItemWithoutDurationShowsFull) {
  bl::GameObject& tileObject = Menu().CreateObject("Tile");
  auto& tile = tileObject.AddComponent<HUDItem>();
  auto& fill = Menu().CreateObject("Fill", &tileObject.transform()).AddComponent<bl::Image>();
  tile.SetLoadingImage(&fill);
  auto& item = Menu().CreateObject("Item").AddComponent<Item_FireRate>();
  item.usageTime = 0;
  item.showInHUD = true;
  // Starts the fill at 0.3, so the full tile below is SetTimer's doing. With a duration of 0 the
  // share left would be 0 / 0.
  fill.SetFillAmount(0.3f);
  tile.SetTimer(item);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
}

}  // namespace
}  // namespace gametest
