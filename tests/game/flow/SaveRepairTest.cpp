// A save whose values have the wrong type: the player keeps what can be read, and the rest is
// kept aside where it can be found, never simply overwritten.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/SaveOrLoadManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class SaveRepair : public GameTest {
 protected:
  // The store is built before each test body, and its Store() is what the tests fill with raw
  // values before asking this manager to read them.
  void SetUp() override { save = &MakeSaveStore(); }
  SaveOrLoadManager* save = nullptr;
};

TEST_F(SaveRepair, CoinsSavedAsNumericTextAreKeptAndRewrittenAsAnInt) {
  const std::string key = SaveOrLoadManager::Key("COIN");
  Store().SetString(key, "500");
  bl::LogCapture log;
  EXPECT_EQ(save->Coins(), 500);
  // The fallback -7 differs from 500, so a read that fell back to it could not pass here.
  EXPECT_EQ(Store().GetInt(key, -7), 500);
  EXPECT_TRUE(log.Contains("holds the text '500', wanted an int")) << "the line says what the key holds";
  // The same leniency for a flag: the text "true" reads as a set mute.
  Store().SetString(SaveOrLoadManager::Key("SOUND_MUTE_TAG"), "true");
  EXPECT_TRUE(save->SoundMute());
}

TEST_F(SaveRepair, JunkCoinsAreKeptAsideBeforeTheCoinBarWritesZero) {
  UiParts ui = MakeUi(false);
  const std::string key = SaveOrLoadManager::Key("COIN");
  Store().SetString(key, "lots");
  bl::LogCapture log;
  // This is the first call after the junk is stored that touches the balance, so both the
  // quarantined copy and the corrected zero must come from it.
  ui.coinBar->SetValues();
  EXPECT_EQ(save->Coins(), 0) << "the missing balance is corrected as on a fresh save";
  const auto kept = Store().Quarantined(key);
  // Fatal on purpose, since the next line indexes kept[0].
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].value, "lots");
  EXPECT_TRUE(log.Contains(Store().QuarantineLocation())) << "the line says where the value went";
  EXPECT_FALSE(log.Contains("holds a string, read as a string"));
}

TEST_F(SaveRepair, BadArrayTextIsKeptAsideAndTheDefaultWritten) {
  // One bad stored text, the tag whose key it goes under, and the printed default expected in its
  // place.
  struct Case {
    const char* tag;
    std::string stored, fallback;
  };
  // In turn: text cut short, an object instead of an array, a string element, a fraction, a number
  // above the 32-bit int limit of 2147483647, and empty text.
  const Case cases[] = {
      {"UPGRADES_LEVELS_TAG", "[1,2", "[0,0,0]"},    {"UPGRADES_LEVELS_TAG", "{\"a\":1}", "[0,0,0]"},
      {"UPGRADES_LEVELS_TAG", "[1,\"x\"]", "[0,0,0]"}, {"UPGRADES_LEVELS_TAG", "[1.5]", "[0,0,0]"},
      {"UNLOCKED_SKINS_TAG", "[0,4,99999999999]", "[0]"}, {"UNLOCKED_SKINS_TAG", "", "[0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string key = SaveOrLoadManager::Key(c.tag);
    Store().SetString(key, c.stored);
    // A new capture for each case, so the count of exactly one line below covers that case alone.
    bl::LogCapture log;
    const bl::JsonValue read = std::string(c.tag) == "UNLOCKED_SKINS_TAG" ? save->UnlockedSkins() : save->upgradesLevels();
    EXPECT_EQ(read.Print(), c.fallback);
    EXPECT_EQ(Store().GetString(key), c.fallback);
    // Several cases share a key and the kept values pile up under it, so the newest, at the back,
    // is the one to compare.
    const auto kept = Store().Quarantined(key);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().value, c.stored);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find(Store().QuarantineLocation()), std::string::npos) << log.Lines()[0].message;
  }
  // A whole-number array is the stored value itself.
  Store().SetString(SaveOrLoadManager::Key("UPGRADES_LEVELS_TAG"), "[1,0,2]");
  EXPECT_EQ(save->upgradesLevels().Print(), "[1,0,2]");
  // An int where the array text belongs goes the same way.
  Store().SetInt(SaveOrLoadManager::Key("UNLOCKED_SKINS_TAG"), 3);
  EXPECT_EQ(save->UnlockedSkins().Print(), "[0]");
  EXPECT_EQ(Store().Quarantined(SaveOrLoadManager::Key("UNLOCKED_SKINS_TAG")).back().value, "3");
}

}  // namespace
}  // namespace gametest
