// The shop and the upgrades through the real menu content, pressing buttons by name.
#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace shoptest {
namespace {

class ShopFlowTest : public MenuContentTest {
 protected:
  // Adds up the flashes of the buttons currently in the list, skipping references that no longer
  // point to an item.
  int TotalFlashes() {
    int n = 0;
    for (const bl::Ref<ShopItem>& item : Skins().currentShopItems)
      if (item) n += item->SelectionCount();
    return n;
  }
  // The item buttons as the player sees them, top-left first.
  std::vector<int> ShownOrder() {
    std::vector<int> ids;
    for (bl::Transform* child : Skins().currentShopItems.front()->transform().parent()->children())
      if (child->gameObject().activeSelf()) ids.push_back(child->gameObject().GetComponent<ShopItem>()->GetID());
    return ids;
  }
};

TEST_F(ShopFlowTest, RandomBuySettlesAtThePressSurvivesBackAndARestartAndPaysOnce) {
  Boot();
  Save().Coins(450);
  Frames(1);
  EXPECT_TRUE(ShopBadgeOn()) << "450 coins pay for a 200 skin";
  ASSERT_EQ(Skins().itemsPrice, 200);

  Press("Shop Button");
  ASSERT_TRUE(IsOpen(ShopPage::instance.Get()));
  ASSERT_EQ(Skins().currentShopItems.size(), DataManager::instance->allSkins.size());
  EXPECT_EQ(ShownOrder().front(), 0) << "the owned skin comes first";

  // A double press: the second tap finds the button disabled and pays nothing.
  Press("Buy Button");
  Tap("Buy Button");
  EXPECT_EQ(Save().Coins(), 250);
  const int first = Save().CurrentSkinIndex();
  EXPECT_NE(first, 0);
  EXPECT_EQ(UnlockedText(), "[0," + std::to_string(first) + "]");
  EXPECT_EQ(GunnerSkin(), first) << "the loaded level's gunner is dressed at once";
  EXPECT_FALSE(Find("Buy Button")->IsInteractable());

  Frames(60);  // past the roll's eight steps and its landing on the prize
  EXPECT_EQ(TotalFlashes(), 9);
  EXPECT_GE(Skins().currentShopItems[static_cast<size_t>(first)]->SelectionCount(), 1);
  EXPECT_EQ(ShownOrder().front(), first) << "the prize moves to the front";
  ASSERT_NE(Skins().PreviewObject(), nullptr);
  EXPECT_EQ(Skins().PreviewObject()->GetComponent<SkinManager>()->WornSkin(), first);
  EXPECT_TRUE(Find("Buy Button")->IsInteractable());

  // Back in the middle of the flashing: the second skin is paid, owned and worn all the same.
  Press("Buy Button");
  const int second = Save().CurrentSkinIndex();
  EXPECT_NE(second, first);
  Frames(12);
  Press("Shop Back Button");
  ASSERT_TRUE(IsOpen(MenuPage::instance.Get()));
  EXPECT_FALSE(ShopPage::instance->shop3DObject->activeSelf());
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(UnlockedText(), "[0," + std::to_string(first) + "," + std::to_string(second) + "]");
  EXPECT_EQ(GunnerSkin(), second);
  EXPECT_EQ(MenuPage::instance->CharacterObject()->GetComponent<SkinManager>()->WornSkin(), second);
  EXPECT_FALSE(ShopBadgeOn());

  // 50 coins: the warning, nothing paid; its reward brings the badge on.
  Press("Shop Button");
  EXPECT_TRUE(Find("Buy Button")->IsInteractable()) << "a buy cut short does not leave the button dead";
  Press("Buy Button");
  EXPECT_TRUE(IsOpen(WarningDialog::instance.Get()));
  EXPECT_EQ(Save().Coins(), 50);
  EXPECT_EQ(Save().UnlockedSkins().Count(), 3);
  Press("Reward Button");
  EXPECT_EQ(Save().Coins(), 200);
  Press("Close Warning Button");
  Press("Shop Back Button");
  Frames(1);
  EXPECT_TRUE(ShopBadgeOn());

  // The next level's gunner: the level reloads and dresses itself from the save.
  Ui().StartNewLevel();
  ASSERT_TRUE(FramesUntil([&] { return Ui().LevelLoad()->isDone() && GunnerSkin() >= 0; }, 120));
  EXPECT_EQ(GunnerSkin(), second);

  Restart();
  EXPECT_EQ(Save().CurrentSkinIndex(), second);
  EXPECT_EQ(GunnerSkin(), second);
  Press("Shop Button");
  for (const bl::Ref<ShopItem>& item : Skins().currentShopItems) {
    const int id = item->GetID();
    EXPECT_EQ(item->IsBuy(), id == 0 || id == first || id == second) << "skin " << id;
  }
}

TEST_F(ShopFlowTest, WithEverySkinOwnedTheBuyChangesNothing) {
  Boot();
  bl::JsonValue all = bl::JsonValue::MakeArray();
  for (size_t i = 0; i < DataManager::instance->allSkins.size(); ++i) all.Append(static_cast<int>(i));
  Save().UnlockedSkins(all);
  // Plenty of coins, so that a lack of money cannot be the reason why nothing is bought.
  Save().Coins(1000);
  Press("Shop Button");
  Press("Buy Button");
  Frames(60);
  EXPECT_EQ(Save().Coins(), 1000);
  EXPECT_EQ(Save().UnlockedSkins(), all);
  EXPECT_EQ(Save().CurrentSkinIndex(), 0);
  EXPECT_EQ(TotalFlashes(), 0);
  EXPECT_FALSE(IsOpen(WarningDialog::instance.Get()));
}

TEST_F(ShopFlowTest, UpgradeAtTheExactPriceAndOneCoinShort) {
  Boot();
  const UpgradeItem& item = *MenuPage::instance->upgradeItems.at(1);
  for (const bl::Ref<UpgradeItem>& upgrade : MenuPage::instance->upgradeItems)
    EXPECT_EQ(upgrade->levelText->text, "Level 1");
  // Counts failure events on the tested item: the short press must raise one and the paid press
  // none, so it is still 1 at the end.
  int failures = 0;
  MenuPage::instance->upgradeItems[1]->onUpgradeFailure.AddListener([&] { ++failures; });

  // One coin below the price must leave coins, levels and label untouched.
  Save().Coins(item.price - 1);
  Press("Upgrade Button 1");
  EXPECT_TRUE(IsOpen(WarningDialog::instance.Get()));
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Save().Coins(), item.price - 1);
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,0,0]");
  EXPECT_EQ(item.levelText->text, "Level 1");
  // Buttons are pressed at their place on the screen, so the dialog is closed before the next
  // press.
  Press("Close Warning Button");

  Save().Coins(item.price);
  Press("Upgrade Button 1");
  EXPECT_EQ(Save().Coins(), 0);
  // Only the entry of the pressed item goes up. Levels are saved from 0 and shown from 1, so a
  // saved 1 reads "Level 2".
  EXPECT_EQ(Save().upgradesLevels().Print(), "[0,1,0]");
  EXPECT_EQ(item.levelText->text, "Level 2");
  EXPECT_EQ(MenuPage::instance->upgradeItems[0]->levelText->text, "Level 1");
  EXPECT_EQ(MenuPage::instance->upgradeItems[2]->levelText->text, "Level 1");
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace shoptest
