// Upgrade arithmetic: the level shown, the price paid, the saved array, and odd saved arrays.
#include <gtest/gtest.h>

#include "game/shop/UpgradeItem.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Builds three upgrade entries by hand, each with a button and labels for level and price, then
// buys through the button's click event. The entries share one coin total and one saved array of
// levels, which the tests read back along with the labels and the success and failure counts. The
// save store has to exist before SetValues fills the labels, because the level shown comes from
// it.
class UpgradeItemTest : public GameTest {
 protected:
  UpgradeItemTest() {
    ui = MakeUi(false).ui;
    for (int i = 0; i < 3; ++i) {
      bl::GameObject& o = Menu().CreateObject("Upgrade " + std::to_string(i));
      auto& item = o.AddComponent<UpgradeItem>();
      item.btn = &o.AddComponent<bl::Button>();
      item.levelText = &Menu().CreateObject("level", &o.transform()).AddComponent<bl::Text>();
      item.priceText = &Menu().CreateObject("price", &o.transform()).AddComponent<bl::Text>();
      item.price = 100;
      item.onUpgradeSuccessFull.AddListener([this] { ++successes; });
      item.onUpgradeFailure.AddListener([this] { ++failures; });
      items.push_back(&item);
    }
    MakeSaveStore();
    // The index given to SetValues is the entry's slot in the saved array, so a buy on entry 2
    // raises the third number.
    for (int i = 0; i < 3; ++i) items[static_cast<size_t>(i)]->SetValues(i);
  }
  SaveOrLoadManager& Save() { return *SaveOrLoadManager::instance; }
  void Buy(int i) { items[static_cast<size_t>(i)]->btn->onClick.Invoke(); }

  UI_Manager* ui = nullptr;
  std::vector<UpgradeItem*> items;
  int successes = 0, failures = 0;
};

TEST_F(UpgradeItemTest, EachBuyPaysTheSamePriceAndRaisesOneLevel) {
  EXPECT_EQ(items[0]->levelText->text, "Level 1");
  EXPECT_EQ(items[0]->priceText->text, "100");
  Save().Coins(250);
  Buy(2);
  Buy(2);
  // 250 - 2 x 100 = 50. That is less than the price, so the third buy below fails and must leave
  // both coins and levels alone.
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,2]");
  EXPECT_EQ(items[2]->levelText->text, "Level 3");
  EXPECT_EQ(items[2]->priceText->text, "100") << "the price never changes";
  EXPECT_EQ(successes, 2);
  Buy(2);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,2]");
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

TEST_F(UpgradeItemTest, ANegativePriceCostsNothing) {
  // A price below zero counts as 0: the buy still raises the level, but the 10 coins stay 10 and
  // do not grow to 50.
  items[1]->price = -40;
  items[1]->SetValues(1);
  EXPECT_EQ(items[1]->priceText->text, "0");
  Save().Coins(10);
  Buy(1);
  EXPECT_EQ(Save().Coins(), 10);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,1,0]");
}

}  // namespace
}  // namespace gametest
