// The random buy on the real shop: the order of the buttons, the flashing and its timing, the
// prize, and the preview's failure cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/game/shop/MenuContentFixture.h"
#include "tests/support/CopyCheck.h"

namespace shoptest {
namespace {

class RandomBuyTest : public MenuContentTest {
 protected:
  // Writes ownership and the worn skin straight to the save. The tests call it after Boot, which
  // creates the save manager, and before opening the shop.
  void Own(std::string_view indices, int current) {
    Save().UnlockedSkins(bl::JsonValue::Parse(indices));
    Save().CurrentSkinIndex(current);
  }
  // Reads the order from the layout's children, not from currentShopItems, which stays in index
  // order. Inactive children are skipped, and the item list must not be empty because its front
  // item leads to the parent.
  std::vector<int> ShownOrder() {
    std::vector<int> ids;
    for (bl::Transform* child : Skins().currentShopItems.front()->transform().parent()->children())
      if (child->gameObject().activeSelf()) ids.push_back(child->gameObject().GetComponent<ShopItem>()->GetID());
    return ids;
  }
  // The game's skin table holds `n` skins: 0, 1, ..., n - 1 but `skip`.
  static std::vector<int> AllBut(int n, std::initializer_list<int> skip) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (std::find(skip.begin(), skip.end(), i) == skip.end()) out.push_back(i);
    return out;
  }
  static int SkinCount() { return static_cast<int>(DataManager::instance->allSkins.size()); }
  // Builds the text in the form the saved array prints, without spaces: {0,2} gives "[0,2]". The
  // size is above 1 once a number has been added, which is when a comma is due.
  static std::string Array(const std::vector<int>& v) {
    std::string text = "[";
    for (int i : v) text += (text.size() > 1 ? "," : "") + std::to_string(i);
    return text + "]";
  }
  // -1 means that no preview is visible on the stage.
  int WornOnStage() {
    const bl::GameObject* shown = Skins().PreviewObject();
    return shown && shown->activeInHierarchy() ? shown->GetComponent<SkinManager>()->WornSkin() : -1;
  }
};

TEST_F(RandomBuyTest, OwnedSkinsComeFirstHighestIndexFirstThenTheLockedInIndexOrder) {
  Boot();
  Own("[1,4]", 4);
  Press("Shop Button");
  // Owning 1 and 4 gives 4, 1, 0, 2, 3, 5 and so on.
  std::vector<int> expected{4, 1};
  for (int i : AllBut(SkinCount(), {1, 4})) expected.push_back(i);
  EXPECT_EQ(ShownOrder(), expected);
  for (size_t i = 0; i < Skins().currentShopItems.size(); ++i) {
    const ShopItem& item = *Skins().currentShopItems[i];
    EXPECT_EQ(item.GetID(), static_cast<int>(i)) << "the list keeps index order";
    EXPECT_EQ(item.IsBuy(), i == 1 || i == 4);
    EXPECT_EQ(item.price, 200);
  }
  EXPECT_EQ(WornOnStage(), 4);
  EXPECT_EQ(bl::test::RefsIntoOriginal(*engine->Templates().Find("Shop Item"), Skins().currentShopItems[2]->gameObject()),
            std::vector<std::string>{})
      << "an item button copies cleanly from its template";

  // Rebuilding the list: the old buttons, destroyed only at the end of the frame, leave the
  // layout at once.
  ShopPage::instance->OpenPanel(&Skins());
  EXPECT_EQ(ShownOrder(), expected);
}

TEST_F(RandomBuyTest, FourFlashesAFifthOfASecondApartOverTheLockedSkinsThenThePrize) {
  Boot();
  Save().Coins(200);
  Press("Shop Button");
  // Counts from before the press are the baseline, because the first flash happens while Press is
  // still running its frames and would otherwise be missed.
  std::vector<int> before;
  for (const bl::Ref<ShopItem>& item : Skins().currentShopItems) before.push_back(item->SelectionCount());

  Press("Buy Button");  // the buy ran in the frame before the last
  const double pressed = engine->Time().time - bl::test::kFrameDelta;
  const int prize = Save().CurrentSkinIndex();
  std::vector<double> flashTimes;
  std::vector<int> flashed;
  std::vector<int> seen = before;
  int stageBeforePrize = -2;
  bool openBeforePrize = true;
  for (int frame = 0; frame < 90; ++frame) {
    for (size_t i = 0; i < Skins().currentShopItems.size(); ++i) {
      const int now = Skins().currentShopItems[i]->SelectionCount();
      // Adds one entry for each step of the counter, so seen catches up with now and the same
      // button flashing again later is recorded again.
      for (; seen[i] < now; ++seen[i]) {
        flashTimes.push_back(engine->Time().time - pressed);
        flashed.push_back(static_cast<int>(i));
      }
    }
    // Sampled once, when the fourth flash has been seen and the fifth has not. The start value -2
    // marks "not sampled yet" and cannot be confused with the -1 that WornOnStage returns.
    if (flashTimes.size() == 4 && stageBeforePrize == -2) {
      stageBeforePrize = WornOnStage();
      openBeforePrize = Skins().currentShopItems[static_cast<size_t>(prize)]->IsBuy();
    }
    Frames(1);
  }
  ASSERT_EQ(flashTimes.size(), 5u);
  // The expected times are 0, 0.2, 0.4, 0.6 and 0.8 s. Flashes are noticed only between frames,
  // hence the tolerance of one and a half frames.
  for (size_t k = 0; k < 5; ++k)
    EXPECT_NEAR(flashTimes[k], 0.2 * static_cast<double>(k), 1.5 * bl::test::kFrameDelta) << "flash " << k;
  for (int i : flashed) EXPECT_NE(i, 0) << "the owned skin never flashes";
  EXPECT_EQ(flashed.back(), prize) << "the last flash is on the prize";
  EXPECT_EQ(stageBeforePrize, 0) << "the stage shows the prize only when the flashing ends";
  EXPECT_FALSE(openBeforePrize) << "and its button opens only then";
  EXPECT_TRUE(Skins().currentShopItems[static_cast<size_t>(prize)]->IsBuy());
  EXPECT_EQ(WornOnStage(), prize);
  EXPECT_EQ(ShownOrder().front(), prize);
}

TEST_F(RandomBuyTest, TheLastLockedSkinIsAlwaysThePrize) {
  Boot();
  Own(Array(AllBut(SkinCount(), {3})), 0);
  Save().Coins(200);
  Press("Shop Button");
  Press("Buy Button");
  Frames(60);
  EXPECT_EQ(Save().CurrentSkinIndex(), 3);
  EXPECT_EQ(Skins().currentShopItems[3]->SelectionCount(), 5) << "every flash lands on the one candidate";
  std::vector<int> owned = AllBut(SkinCount(), {3});
  // A bought skin goes to the end of the saved array and is not sorted in, so 3 is expected after
  // the higher indices.
  owned.push_back(3);
  EXPECT_EQ(Save().UnlockedSkins().Print(), Array(owned));
}

TEST_F(RandomBuyTest, NoPreviewSpotOrNoItemForTheSavedSkinSkipsThePreviewNotTheBuy) {
  Boot();
  bl::LogCapture log;
  // Set before the shop opens, since the preview is made for the saved skin at that point and
  // finds no item for 99.
  Save().CurrentSkinIndex(99);
  Save().Coins(200);
  Press("Shop Button");
  EXPECT_EQ(Skins().PreviewObject(), nullptr);
  EXPECT_EQ(log.Count("no item for the current skin 99"), 1);

  // The spot is looked up by name, so renaming the object makes it missing for the preview that
  // follows the buy.
  ShopPage::instance->shop3DObject->transform().Find("Shop Model Position")->gameObject().SetName("Elsewhere");
  Press("Buy Button");
  Frames(60);
  EXPECT_EQ(Save().Coins(), 0);
  // The starting skin and the bought one: the payment and the ownership went through although
  // nothing could be previewed.
  EXPECT_EQ(Save().UnlockedSkins().Count(), 2);
  EXPECT_EQ(Skins().PreviewObject(), nullptr);
  EXPECT_GE(log.Count("no \"Shop Model Position\"", bl::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace shoptest
