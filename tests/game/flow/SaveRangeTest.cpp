// Stored numbers outside what the game can use (a negative level or balance, a level whose shown
// number would pass int's top): kept aside with a log line like any other bad value, never played
// or silently replaced; and the top level and the top upgrade, which must not wrap.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/flow/AnalyticsEventManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/UpgradeItem.h"
#include "game/shop/UpgradeTable.h"
#include "platform/core/Log.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class SaveRange : public GameTest {
 protected:
  void SetUp() override { save = &MakeSaveStore(); }
  SaveOrLoadManager* save = nullptr;
};

TEST_F(SaveRange, OutOfRangeIntsAreKeptAsideWithALineAndReadAsMissing) {
  struct Case {
    const char* tag;
    int stored;
    std::function<int(SaveOrLoadManager&)> read;
    int expected;        // what the property reads
    int storedAfter;     // what the key holds afterwards; INT_MIN for nothing
  };
  const Case cases[] = {
      {"CURRENT_LEVEL", -3, [](SaveOrLoadManager& s) { return s.CurrentLevel(); }, 0, 0},
      {"CURRENT_LEVEL", -1, [](SaveOrLoadManager& s) { return s.CurrentLevel(); }, 0, 0},
      {"CURRENT_LEVEL", INT_MAX, [](SaveOrLoadManager& s) { return s.CurrentLevel(); }, 0, 0},
      {"COIN", -40, [](SaveOrLoadManager& s) { return s.Coins(); }, -1, INT_MIN},
      {"COIN", INT_MIN, [](SaveOrLoadManager& s) { return s.Coins(); }, -1, INT_MIN},
      {"CURRENT_SKIN_TAG", -2, [](SaveOrLoadManager& s) { return s.CurrentSkinIndex(); }, 0, 0},
      {"TUTORIAL_INDEX", -5, [](SaveOrLoadManager& s) { return s.TutorialIndex(); }, -1, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " = " + std::to_string(c.stored));
    const std::string key = SaveOrLoadManager::Key(c.tag);
    Store().SetInt(key, c.stored);
    bl::LogCapture log;
    EXPECT_EQ(c.read(*save), c.expected);
    if (c.storedAfter == INT_MIN) EXPECT_FALSE(Store().HasKey(key));
    else EXPECT_EQ(Store().GetInt(key, -99), c.storedAfter);
    const auto kept = Store().Quarantined(key);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().value, std::to_string(c.stored)) << "kept as it was";
    ASSERT_EQ(log.Count(Store().QuarantineLocation(), bl::LogLevel::Warning), 1) << "one line saying where it went";
    EXPECT_EQ(log.Count(std::to_string(c.stored)), 1) << "and what it was";
    Store().DeleteKey(key);
  }
  // In range, untouched and quiet: the top level, the largest balance, no tutorial finished.
  bl::LogCapture log;
  save->CurrentLevel(SaveOrLoadManager::kMaxLevel);
  save->Coins(INT_MAX);
  save->TutorialIndex(-1);
  EXPECT_EQ(save->CurrentLevel(), SaveOrLoadManager::kMaxLevel);
  EXPECT_EQ(save->Coins(), INT_MAX);
  EXPECT_EQ(save->TutorialIndex(), -1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveRange, ArrayEntriesOutOfRangeAreKeptAsideAndTheRestSurvives) {
  struct Case {
    const char* tag;
    std::string stored, read;
  };
  const Case cases[] = {
      {"UPGRADES_LEVELS_TAG", "[3,-1,2]", "[3,0,2]"},
      {"UPGRADES_LEVELS_TAG", "[2147483647,5,-9]", "[2147483646,5,0]"},
      {"UNLOCKED_SKINS_TAG", "[0,-4,2,-1]", "[0,2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string key = SaveOrLoadManager::Key(c.tag);
    Store().SetString(key, c.stored);
    const size_t keptBefore = Store().Quarantined(key).size();
    bl::LogCapture log;
    const bl::JsonValue read = std::string(c.tag) == "UNLOCKED_SKINS_TAG" ? save->UnlockedSkins() : save->upgradesLevels();
    EXPECT_EQ(read.Print(), c.read);
    EXPECT_EQ(Store().GetString(key), c.read) << "the repaired array is saved in its place";
    const auto kept = Store().Quarantined(key);
    ASSERT_EQ(kept.size(), keptBefore + 1);
    EXPECT_EQ(kept.back().value, c.stored);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find(Store().QuarantineLocation()), std::string::npos) << log.Lines()[0].message;
    Store().DeleteKey(key);
  }
}

TEST_F(SaveRange, TheTopLevelIsShownAndCountedWithoutWrapping) {
  UiParts parts = MakeUi(false);
  bl::Text& levelText = Menu().CreateObject("Level Text").AddComponent<bl::Text>();
  parts.hud->SetLevelText(&levelText);
  bl::Scene& level = MakeScene("Level");
  GameManager& game = level.CreateObject("Game Manager").AddComponent<GameManager>();
  save->CurrentLevel(SaveOrLoadManager::kMaxLevel);

  parts.ui->OpenPage(parts.hud);
  EXPECT_EQ(levelText.text, "LEVEL 2147483647");
  game.StartGame();
  EXPECT_EQ(Events().back().value, "Level 2147483647");
  bl::LogCapture log;
  parts.ui->OpenPage(parts.win);
  EXPECT_EQ(save->CurrentLevel(), SaveOrLoadManager::kMaxLevel) << "a win at the top stays at the top";
  EXPECT_TRUE(Store().Quarantined(SaveOrLoadManager::Key("CURRENT_LEVEL")).empty());
}

TEST_F(SaveRange, AnUpgradeAtItsTopTakesNoCoins) {
  MakeUi(false);
  UpgradeTable::Get().rules.clear();  // a button without a rule: no top but the save's own
  bl::GameObject& o = Menu().CreateObject("Upgrade");
  auto& item = o.AddComponent<UpgradeItem>();
  item.btn = &o.AddComponent<bl::Button>();
  item.levelText = &o.AddComponent<bl::Text>();
  item.price = 100;
  int successes = 0, failures = 0;
  item.onUpgradeSuccessFull.AddListener([&] { ++successes; });
  item.onUpgradeFailure.AddListener([&] { ++failures; });
  save->Coins(500);
  save->upgradesLevels(bl::JsonValue::Parse("[0,2147483645,0]"));
  item.SetValues(1);
  item.btn->onClick.Invoke();
  EXPECT_EQ(save->upgradesLevels().Print(), "[0,2147483646,0]");
  EXPECT_EQ(save->Coins(), 400);
  EXPECT_EQ(item.levelText->text, "Level 2147483647");
  item.btn->onClick.Invoke();
  EXPECT_EQ(save->Coins(), 400) << "nothing left to buy, nothing paid";
  EXPECT_EQ(save->upgradesLevels().Print(), "[0,2147483646,0]");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0) << "not the not-enough-coins warning either";
}

}  // namespace
}  // namespace gametest
