// Bought upgrades in the battle: the gunner's damage, fire interval and health follow the rules of
// the upgrade table from the moment the battle starts, and power-ups multiply on top.
#include <gtest/gtest.h>

#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/UpgradeTable.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

class UpgradeEffectTest : public GunnerTest {
 protected:
  void SetUp() override {
    SetUpBattle();
    MakeSaveStore();
    // Known rules, not the shipped ones: the test reads what a rule says it does.
    UpgradeTable::Get().rules = {{"DAMAGE", UpgradeEffect::Damage, 0.25f, 100, 50, 4},
                                 {"FIRE RATE", UpgradeEffect::FireRate, 0.5f, 100, 50, 4},
                                 {"HEALTH", UpgradeEffect::Health, 30, 100, 50, 4}};
  }
};

TEST_F(UpgradeEffectTest, EachUpgradeChangesItsOwnFigureByItsRule) {
  struct Case {
    const char* levels;
    int damage;        // the rifle's 5 per bullet
    float interval;    // its 0.25 s
    int maxHealth;     // 100
  };
  const Case cases[] = {
      {"[0,0,0]", 5, 0.25f, 100},
      {"[2,0,0]", 7, 0.25f, 100},           // 5 x 1.5 = 7.5, cut as the gun cuts
      {"[4,0,0]", 10, 0.25f, 100},
      {"[0,2,0]", 5, 0.125f, 100},          // twice the shots per second: half the interval
      {"[0,0,3]", 5, 0.25f, 190},
      {"[9,9,9]", 10, 0.25f / 3, 220},      // past the top counts as the top
      {"[-3,\"x\"]", 5, 0.25f, 100},        // bad entries count as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    SaveOrLoadManager::instance->upgradesLevels(bl::JsonValue::Parse(c.levels));
    GunnerParts g = MakeGunner();
    Frames(1);
    game->StartGame();
    Frames(1);
    const Guns_Base& gun = *g.player->CurrentGun();
    EXPECT_EQ(gun.damage, c.damage);
    EXPECT_FLOAT_EQ(gun.fireRate, c.interval);
    EXPECT_EQ(g.player->maxHealth, c.maxHealth);
    EXPECT_EQ(g.player->Health(), c.maxHealth) << "the gunner starts full";
    EXPECT_EQ(g.player->HitDamage(), 25) << "a hit takes a quarter of the health before upgrades";
    g.player->gameObject().SetActive(false);
  }
}

TEST_F(UpgradeEffectTest, LevelsBoughtBeforeTheStartCountAndOnlyOnce) {
  GunnerParts g = MakeGunner();
  Frames(1);
  // The level loads behind the menu: the gunner exists before the player buys.
  SaveOrLoadManager::instance->upgradesLevels(bl::JsonValue::Parse("[0,0,1]"));
  game->StartGame();
  Frames(1);
  EXPECT_EQ(g.player->Health(), 130);
  SaveOrLoadManager::instance->upgradesLevels(bl::JsonValue::Parse("[0,0,4]"));
  g.player->ApplyUpgrades();
  EXPECT_EQ(g.player->maxHealth, 130) << "a second call in the same battle changes nothing";
}

TEST_F(UpgradeEffectTest, PowerUpsMultiplyOnTopOfTheUpgrades) {
  SaveOrLoadManager::instance->upgradesLevels(bl::JsonValue::Parse("[4,2,0]"));
  GunnerParts g = MakeGunner();
  Frames(1);
  game->StartGame();
  auto& damage = level->CreateObject("Damage").AddComponent<CountingItem>();
  damage.type = Item_Base::ItemTypes::AttackDamage;
  damage.value = 3;
  damage.usageTime = 100;
  damage.used = true;
  auto& rate = level->CreateObject("Rate").AddComponent<CountingItem>();
  rate.type = Item_Base::ItemTypes::FireRate;
  rate.value = 0.5f;
  rate.usageTime = 100;
  rate.used = true;
  g.player->activatedItems = {&damage, &rate};
  Frames(1);
  EXPECT_EQ(g.player->CurrentGun()->damage, 30);  // 5 x 2 x 3
  EXPECT_FLOAT_EQ(g.player->CurrentGun()->fireRate, 0.0625f);  // 0.25 / 2 x 0.5
}

TEST(UpgradeRuleTest, PricesRiseByTheStepAndTheCardsSayWhatTheNextLevelGives) {
  const UpgradeRule damage{"DAMAGE", UpgradeEffect::Damage, 0.1f, 100, 60, 3};
  EXPECT_EQ(damage.Price(0), 100);
  EXPECT_EQ(damage.Price(1), 160);
  EXPECT_EQ(damage.Price(2), 220);
  EXPECT_FALSE(damage.AtTop(2));
  EXPECT_TRUE(damage.AtTop(3));
  EXPECT_EQ(damage.NextGain(), "+10% damage");
  EXPECT_EQ((UpgradeRule{"R", UpgradeEffect::FireRate, 0.08f, 1, 0, 1}.NextGain()), "+8% fire rate");
  EXPECT_EQ((UpgradeRule{"H", UpgradeEffect::Health, 20, 1, 0, 1}.NextGain()), "+20 health");
  EXPECT_EQ((UpgradeRule{"Big", UpgradeEffect::Damage, 0.1f, 2000000000, 2000000000, 9}.Price(5)), INT_MAX)
      << "a huge price is capped, not wrapped";
}

}  // namespace
}  // namespace gametest
