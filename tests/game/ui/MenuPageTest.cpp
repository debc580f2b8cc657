// The main menu on the real content: the badge, the character on the stage and its failure cases.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace shoptest {
namespace {

// Boots the game with its real menu and shop and moves between them by pressing buttons by name.
// The character on the menu stage is one cached object that the shop borrows for its preview, so
// the tests compare pointers to see that it comes back. The menu reads the saved skin and the skin
// table when it opens, which is why a test that changes either one has to reopen it.
class MenuPageTest : public MenuContentTest {
 protected:
  // Through the shop and back: the menu opens anew.
  void ReopenMenu() {
    Press("Shop Button");
    Press("Shop Back Button");
  }
};

TEST_F(MenuPageTest, TheBadgeFollowsTheCoinsWhileTheMenuShows) {
  Boot();
  EXPECT_FALSE(ShopBadgeOn()) << "a fresh save has no coins";
  EXPECT_EQ(Find("Shop Button")->transform().GetChild(0)->gameObject().name(), "Shop Badge");
  // 200 and 199 pin the limit from both sides. The order also makes the badge go on and off twice,
  // so a badge that only ever switches on would fail.
  for (const auto& [coins, on] : {std::pair{200, true}, {199, false}, {5000, true}, {0, false}}) {
    Save().Coins(coins);
    Frames(1);
    EXPECT_EQ(ShopBadgeOn(), on) << coins << " coins";
  }
}

TEST_F(MenuPageTest, ComingBackFromTheShopShowsTheSameCharacterOnTheMenuStageReskinned) {
  Boot();
  bl::GameObject* character = MenuPage::instance->CharacterObject();
  ASSERT_NE(character, nullptr);
  bl::Transform* spot = character->transform().parent();
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->gameObject().name(), "Character Location");
  EXPECT_GT(glm::length(spot->position()), 1000.f) << "the menu stage stands far from the battlefield";

  // The array lists unlocked skin indexes, so skin 2 stays locked for the press further down.
  Save().UnlockedSkins(bl::JsonValue::Parse("[0,1]"));  // skin 1 is another look of the same model
  Press("Shop Button");
  EXPECT_EQ(Skins().PreviewObject(), character) << "the shop shows the cached character";
  Press("Shop Item 1");
  EXPECT_EQ(Save().CurrentSkinIndex(), 1);
  // Choosing an unlocked skin saves it and dresses the gunner at once, before the shop is left.
  EXPECT_EQ(GunnerSkin(), 1);
  Press("Shop Back Button");
  EXPECT_EQ(MenuPage::instance->CharacterObject(), character);
  EXPECT_EQ(character->transform().parent(), spot);
  // The shop had the object on its own stage; back in the menu it must hang under the old spot
  // again with no offset left over.
  EXPECT_EQ(character->transform().localPosition(), bl::Vec3(0));
  EXPECT_TRUE(character->activeInHierarchy());
  EXPECT_EQ(character->GetComponent<SkinManager>()->WornSkin(), 1);

  Press("Shop Button");
  Press("Shop Item 2");  // locked: nothing happens
  EXPECT_EQ(Save().CurrentSkinIndex(), 1);
  Press("Shop Back Button");
  Press("Start Button");
  // The menu does not close within the press itself, so a few frames are allowed for it.
  ASSERT_TRUE(FramesUntil([] { return !MenuPage::instance->gameObject().activeSelf(); }, 10));
  EXPECT_FALSE(character->activeSelf()) << "hidden when the menu closes";
}

TEST_F(MenuPageTest, ASavedSkinOutsideTheTableShowsSkinZeroAndKeepsTheSave) {
  Boot();
  bl::LogCapture log;
  Save().CurrentSkinIndex(42);
  ReopenMenu();
  ASSERT_NE(MenuPage::instance->CharacterObject(), nullptr);
  // The fallback to skin 0 affects only what is shown; the stored 42 is checked next and must not
  // be overwritten.
  EXPECT_EQ(MenuPage::instance->CharacterObject()->GetComponent<SkinManager>()->WornSkin(), 0);
  EXPECT_EQ(Save().CurrentSkinIndex(), 42);
  EXPECT_GE(log.Count("saved skin 42 is not in the skin table", bl::LogLevel::Warning), 1);
}

TEST_F(MenuPageTest, AModelWithoutAMenuTemplateIsSkipped) {
  Boot();
  bl::LogCapture log;
  // The menu looks for the template's name with "_MENU" added, here "Nobody_MENU". When that is
  // not found, the page must still open, only without a character.
  DataManager::instance->allSkins[0].templateName = "Nobody";
  ReopenMenu();
  EXPECT_TRUE(IsOpen(MenuPage::instance.Get()));
  EXPECT_EQ(MenuPage::instance->CharacterObject(), nullptr);
  EXPECT_GE(log.Count("no character template 'Nobody_MENU'", bl::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace shoptest
