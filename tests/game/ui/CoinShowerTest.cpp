// The win page's coin shower on the real menu content: the level's coins fly from the result
// panel's coin into the coin bar, which counts up from the total before the level to the saved
// total as they land, one coin sound each; a level that paid nothing sends none, and leaving the
// page mid-flight leaves the bar on the full total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/CoinBar_Item.h"
#include "game/ui/CoinShower.h"
#include "game/ui/WinPage.h"
#include "tests/game/shop/MenuContentFixture.h"
#include "tests/support/CountingAudio.h"

namespace uitest {
namespace {

class CoinShowerTest : public shoptest::MenuContentTest {
 protected:
  CoinShower& Shower() { return *WinPage::instance->gameObject().GetComponentInChildren<CoinShower>(true); }
  bl::Text& BarText() { return *Ui().GetItemOfType<CoinBar_Item>()->coinsAmount; }
  bl::Vec2 CentreOf(const bl::RectTransform& rect) { return rect.PixelRect().Center(); }
  // A won level that paid `coins` on top of `before`.
  void Win(int before, int coins) {
    Ui().OpenPage(Ui().mainMenu.Get());
    Save().Coins(before);
    Zel::UI::Zel_Page::GetCoinReward(coins);
    Ui().OpenPage(WinPage::instance.Get());
  }
};

TEST_F(CoinShowerTest, TheLevelsCoinsFlyFromThePanelIntoTheBarWhichCountsUpToTheTotal) {
  Boot();
  bl::test::CountingAudio sounds;
  Win(100, 30);
  CoinShower& shower = Shower();
  ASSERT_EQ(shower.coins.size(), 12u);
  EXPECT_EQ(BarText().text, "100") << "the bar starts from the total before the level";
  const bl::Vec2 panelCoin = CentreOf(*shower.from);
  const bl::Vec2 bar = CentreOf(*Ui().GetItemOfType<CoinBar_Item>()->gameObject().GetComponent<bl::RectTransform>());

  const bl::RectTransform& first = *shower.coins.front();
  std::vector<bl::Vec2> path;
  std::vector<int> shown;
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    if (first.gameObject().activeSelf()) path.push_back(CentreOf(first));
    shown.push_back(std::stoi(BarText().text));
  }
  ASSERT_GE(path.size(), 10u) << "the first coin is seen in flight for a while";
  const float reach = glm::length(bar - panelCoin);
  EXPECT_LT(glm::length(path.front() - panelCoin), reach * 0.2f) << "it leaves from the panel's coin";
  EXPECT_LT(glm::length(path.back() - bar), reach * 0.2f) << "and ends at the bar";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << "the bar only counts up";
  EXPECT_EQ(BarText().text, "130");
  EXPECT_EQ(shower.Landed(), 12);
  EXPECT_EQ(shower.InAir(), 0);
  for (const bl::Ref<bl::RectTransform>& coin : shower.coins) EXPECT_FALSE(coin->gameObject().activeSelf());
  EXPECT_EQ(sounds.Count("coin"), 12) << "a coin sound for each landing";
  EXPECT_EQ(Save().Coins(), 130) << "the shower shows the coins, it pays nothing";
}

TEST_F(CoinShowerTest, NoCoinsNoShowerAndLeavingMidFlightLeavesTheFullTotal) {
  Boot();
  Win(50, 0);
  Frames(120);
  EXPECT_EQ(Shower().Landed(), 0);
  EXPECT_EQ(BarText().text, "50");

  Win(50, 5);
  EXPECT_EQ(BarText().text, "50");
  Frames(70);  // some coins landed, some in the air
  EXPECT_GT(Shower().InAir(), 0);
  Ui().OpenPage(Ui().mainMenu.Get());
  Frames(1);
  EXPECT_EQ(BarText().text, "55");
  for (const bl::Ref<bl::RectTransform>& coin : Shower().coins) EXPECT_FALSE(coin->gameObject().activeSelf());
}

}  // namespace
}  // namespace uitest
