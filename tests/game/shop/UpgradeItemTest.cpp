// Upgrade buttons: the level shown, the price rising per level, the next level's gain and the top
// level, the saved array (odd ones too), and a button past the upgrade table.
#include <gtest/gtest.h>

#include "game/shop/UpgradeItem.h"
#include "game/shop/UpgradeTable.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class UpgradeItemTest : public GameTest {
 protected:
  UpgradeItemTest() {
    ui = MakeUi(false).ui;
    UpgradeTable::Get().rules = {{"DAMAGE", UpgradeEffect::Damage, 0.1f, 100, 50, 2},
                                 {"FIRE RATE", UpgradeEffect::FireRate, 0.1f, 100, 0, 5},
                                 {"HEALTH", UpgradeEffect::Health, 25, 100, 50, 5}};
    for (int i = 0; i < 4; ++i) {
      bl::GameObject& o = Menu().CreateObject("Upgrade " + std::to_string(i));
      auto& item = o.AddComponent<UpgradeItem>();
      item.btn = &o.AddComponent<bl::Button>();
      item.levelText = &Menu().CreateObject("level", &o.transform()).AddComponent<bl::Text>();
      item.gainText = &Menu().CreateObject("gain", &o.transform()).AddComponent<bl::Text>();
      item.priceText = &Menu().CreateObject("price", &o.transform()).AddComponent<bl::Text>();
      item.price = 100;
      item.onUpgradeSuccessFull.AddListener([this] { ++successes; });
      item.onUpgradeFailure.AddListener([this] { ++failures; });
      items.push_back(&item);
    }
    MakeSaveStore();
    for (int i = 0; i < 4; ++i) items[static_cast<size_t>(i)]->SetValues(i);
  }
  SaveOrLoadManager& Save() { return *SaveOrLoadManager::instance; }
  void Buy(int i) { items[static_cast<size_t>(i)]->btn->onClick.Invoke(); }

  UI_Manager* ui = nullptr;
  std::vector<UpgradeItem*> items;
  int successes = 0, failures = 0;
};

TEST_F(UpgradeItemTest, EachBuyRaisesOneLevelAndThePriceByTheStep) {
  EXPECT_EQ(items[2]->levelText->text, "Level 1");
  EXPECT_EQ(items[2]->priceText->text, "100");
  EXPECT_EQ(items[2]->gainText->text, "+25 health");
  Save().Coins(300);
  Buy(2);
  EXPECT_EQ(items[2]->priceText->text, "150");
  Buy(2);
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,2]");
  EXPECT_EQ(items[2]->levelText->text, "Level 3");
  EXPECT_EQ(items[2]->priceText->text, "200");
  EXPECT_EQ(successes, 2);
  Buy(2);
  EXPECT_EQ(failures, 1) << "50 coins do not pay 200";
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,2]");
}

TEST_F(UpgradeItemTest, AtTheTopTheCardSaysSoAndATapBuysNothing) {
  Save().Coins(1000);
  Buy(0);
  Buy(0);
  EXPECT_EQ(Save().Coins(), 750);
  EXPECT_EQ(items[0]->levelText->text, "Level 3");
  EXPECT_EQ(items[0]->priceText->text, "MAX");
  EXPECT_EQ(items[0]->gainText->text, "MAX LEVEL");
  Buy(0);
  EXPECT_EQ(Save().Coins(), 750);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[2,0,0]");
  EXPECT_EQ(successes, 2);
  EXPECT_EQ(failures, 0) << "no warning: there is nothing to pay for";
  // A saved level above the top (an older table allowed more) still reads as the top.
  Save().upgradesLevels(bl::JsonValue::Parse("[7]"));
  items[0]->SetValues(0);
  EXPECT_EQ(items[0]->priceText->text, "MAX");
}

TEST_F(UpgradeItemTest, AShortSavedArrayReadsZerosAndIsPaddedOnABuy) {
  Save().upgradesLevels(bl::JsonValue::Parse("[4]"));
  // The saved array was replaced after the labels were filled, so they are filled again. Entry 0
  // reads 4 and shows "Level 5"; entry 2 has no number, counts as 0 and shows "Level 1".
  for (int i = 0; i < 3; ++i) items[static_cast<size_t>(i)]->SetValues(i);
  EXPECT_EQ(items[0]->levelText->text, "Level 5");
  EXPECT_EQ(items[2]->levelText->text, "Level 1");
  Save().Coins(100);
  Buy(2);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[4,0,1]");
  EXPECT_EQ(items[2]->levelText->text, "Level 2");
}

TEST_F(UpgradeItemTest, AButtonPastTheTablePaysItsOwnPriceWithoutATopAndANegativeOneCostsNothing) {
  EXPECT_EQ(items[3]->priceText->text, "100");
  EXPECT_EQ(items[3]->gainText->text, "");
  Save().Coins(250);
  Buy(3);
  Buy(3);
  EXPECT_EQ(Save().Coins(), 50) << "a fixed price";
  items[3]->price = -40;
  items[3]->SetValues(3);
  EXPECT_EQ(items[3]->priceText->text, "0");
  Buy(3);
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,0,3]");
}

}  // namespace
}  // namespace gametest
