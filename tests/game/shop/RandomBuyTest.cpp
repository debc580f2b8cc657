// The random buy on the real shop: the order of the buttons, the roll and its timing, the
// prize's reveal and the worn-skin mark, and the preview's failure cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/flow/ComfortSettings.h"
#include "platform/core/Log.h"
#include "tests/game/shop/MenuContentFixture.h"
#include "tests/support/CopyCheck.h"
#include "tests/support/CountingAudio.h"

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

// The roll: a light steps over the locked skins in screen order, each step slower than the
// last, and lands on the prize at 0.8 seconds with a flash and a chime; only then does the
// prize's button open, the stage show it and the worn mark move to it.
TEST_F(RandomBuyTest, TheRollStepsOverTheLockedSkinsSlowingDownAndLandsOnThePrize) {
  Boot();
  Save().Coins(200);
  Press("Shop Button");
  const std::vector<bl::Ref<ShopItem>>& items = Skins().currentShopItems;
  EXPECT_TRUE(items[0]->WornMarkShown()) << "the worn skin is marked in the shop";
  for (size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i]->WornMarkShown()) << i;

  bl::test::CountingAudio sounds;
  Press("Buy Button");  // the buy ran in the frame before the last
  const double pressed = engine->Time().time - bl::test::kFrameDelta;
  const int prize = Save().CurrentSkinIndex();
  std::vector<double> stepTimes;
  std::vector<int> lit;
  int stageBeforeLanding = -2;
  bool openBeforeLanding = true, markBeforeLanding = true;
  double landed = -1;
  for (int frame = 0; frame < 90; ++frame) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->Highlighted() && (lit.empty() || lit.back() != static_cast<int>(i))) {
        stepTimes.push_back(engine->Time().time - pressed);
        lit.push_back(static_cast<int>(i));
      }
    if (landed < 0 && items[static_cast<size_t>(prize)]->Revealing()) landed = engine->Time().time - pressed;
    if (landed < 0) {
      stageBeforeLanding = WornOnStage();
      openBeforeLanding = items[static_cast<size_t>(prize)]->IsBuy();
      markBeforeLanding = items[static_cast<size_t>(prize)]->WornMarkShown();
    }
    Frames(1);
  }
  ASSERT_GE(stepTimes.size(), 2u);
  for (int i : lit) EXPECT_NE(i, 0) << "the owned skin is never lit";
  // Screen order of the locked skins is index order: each step lights the next one round.
  const int locked = static_cast<int>(items.size()) - 1;
  for (size_t k = 1; k < lit.size(); ++k) EXPECT_EQ((lit[k - 1] % locked) + 1, lit[k]) << "step " << k;
  EXPECT_EQ((lit.back() % locked) + 1, prize) << "the step after the last is the prize";
  for (size_t k = 2; k < stepTimes.size(); ++k)
    EXPECT_GE(stepTimes[k] - stepTimes[k - 1], stepTimes[k - 1] - stepTimes[k - 2] - 1.5 * bl::test::kFrameDelta)
        << "the roll slows down at step " << k;
  EXPECT_NEAR(landed, 0.8, 2 * bl::test::kFrameDelta) << "it lands when the design's flashing would end";
  EXPECT_EQ(stageBeforeLanding, 0) << "the stage shows the prize only when the roll lands";
  EXPECT_FALSE(openBeforeLanding) << "and its button opens only then";
  EXPECT_FALSE(markBeforeLanding) << "and so does the worn mark";
  EXPECT_GE(sounds.Count(Zel_ShopPanel::kRollTickClip), static_cast<int>(lit.size())) << "a tick each step";
  EXPECT_EQ(sounds.Count(Zel_ShopPanel::kRollLandClip), 1) << "one chime as it lands";
  for (const bl::Ref<ShopItem>& item : items) EXPECT_FALSE(item->Highlighted()) << "no light left on";
  EXPECT_TRUE(items[static_cast<size_t>(prize)]->IsBuy());
  EXPECT_TRUE(items[static_cast<size_t>(prize)]->WornMarkShown());
  EXPECT_FALSE(items[0]->WornMarkShown()) << "one worn mark";
  EXPECT_FALSE(items[static_cast<size_t>(prize)]->Revealing()) << "the flash has faded";
  EXPECT_EQ(WornOnStage(), prize);
  EXPECT_EQ(ShownOrder().front(), prize);

  // Tapping an owned skin wears it: the mark follows.
  Press("Shop Item 0");
  EXPECT_TRUE(items[0]->WornMarkShown());
  EXPECT_FALSE(items[static_cast<size_t>(prize)]->WornMarkShown());
}

TEST_F(RandomBuyTest, TheLastLockedSkinIsAlwaysThePrize) {
  Boot();
  Own(Array(AllBut(SkinCount(), {3})), 0);
  Save().Coins(200);
  Press("Shop Button");
  Press("Buy Button");
  Frames(60);
  EXPECT_EQ(Save().CurrentSkinIndex(), 3);
  EXPECT_EQ(Skins().currentShopItems[3]->SelectionCount(), 9) << "every step of the roll lands on the one candidate";
  std::vector<int> owned = AllBut(SkinCount(), {3});
  owned.push_back(3);
  EXPECT_EQ(Save().UnlockedSkins().Print(), Array(owned));
}

// The white landing flash is drawn unless the player asked for reduced flashes; the prize is
// revealed the same either way.
TEST_F(RandomBuyTest, TheLandingFlashShowsOnlyWithoutReducedFlashes) {
  for (const bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "reduced flashes" : "flashes");
    Restart();
    ComfortSettings::Get().reduceFlashes = calm;
    ComfortSettings::Get().Commit();
    Own("[0]", 0);
    Save().Coins(200);
    Press("Shop Button");
    Press("Buy Button");
    const int prize = Save().CurrentSkinIndex();
    bool revealed = false, flashed = false;
    for (int frame = 0; frame < 90; ++frame) {
      const ShopItem& item = *Skins().currentShopItems[static_cast<size_t>(prize)];
      revealed = revealed || item.Revealing();
      flashed = flashed || item.FlashShown();
      Frames(1);
    }
    EXPECT_TRUE(revealed);
    EXPECT_EQ(flashed, !calm);
    EXPECT_TRUE(Skins().currentShopItems[static_cast<size_t>(prize)]->WornMarkShown());
  }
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
