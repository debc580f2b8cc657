/*
 * Checks the saved values from both sides: through the manager's getters and setters, and directly
 * in the key-value store below it. The manager keeps no copy, so each getter reads the store, and
 * some getters also write their default back. Numbers and flags are stored under their own types
 * and the two arrays as JSON text. The last test covers the rule that one manager is registered
 * and a second one removes itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/flow/SaveOrLoadManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class SaveOrLoadManagerTest : public GameTest {
 protected:
  void SetUp() override { save = &MakeSaveStore(); }
  SaveOrLoadManager* save = nullptr;
};

TEST_F(SaveOrLoadManagerTest, FreshSaveReadsItsDefaultsAndWritesBackOnlyFourOfThem) {
  struct Case {
    const char* tag;
    std::function<std::string(SaveOrLoadManager&)> read;
    std::string expected;
    bool writtenBack;
  };
  // Coins and the tutorial index report a missing value as -1 and leave the store as it was, as do
  // the two flags. The order matters: reading the skin list also needs the worn skin, so that key
  // has its own case first.
  const Case cases[] = {
      {"CURRENT_LEVEL", [](SaveOrLoadManager& s) { return std::to_string(s.CurrentLevel()); }, "0", true},
      {"COIN", [](SaveOrLoadManager& s) { return std::to_string(s.Coins()); }, "-1", false},
      {"CURRENT_SKIN_TAG", [](SaveOrLoadManager& s) { return std::to_string(s.CurrentSkinIndex()); }, "0", true},
      {"TUTORIAL_INDEX", [](SaveOrLoadManager& s) { return std::to_string(s.TutorialIndex()); }, "-1", false},
      {"SOUND_MUTE_TAG", [](SaveOrLoadManager& s) { return std::to_string(s.SoundMute()); }, "0", false},
      {"VIBRATION_ENABLE_TAG", [](SaveOrLoadManager& s) { return std::to_string(s.VibrationEnabled()); }, "0", false},
      {"UPGRADES_LEVELS_TAG", [](SaveOrLoadManager& s) { return s.upgradesLevels().Print(); }, "[0,0,0]", true},
      {"UNLOCKED_SKINS_TAG", [](SaveOrLoadManager& s) { return s.UnlockedSkins().Print(); }, "[0]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The key is spelled out instead of built with Key(), so a changed prefix, which would cut
    // players off from their existing saves, fails here.
    const std::string key = std::string("Data.txt?tag=") + c.tag;
    // Also shows that no earlier getter in the list has written this key.
    EXPECT_FALSE(Store().HasKey(key));
    EXPECT_EQ(c.read(*save), c.expected);
    EXPECT_EQ(Store().HasKey(key), c.writtenBack);
    EXPECT_EQ(c.read(*save), c.expected) << "a second read must agree with the first";
  }
  // The fallback of -7 differs from the expected 0, so a missing key cannot pass for a stored
  // zero.
  EXPECT_EQ(Store().GetInt("Data.txt?tag=CURRENT_LEVEL", -7), 0);
  EXPECT_EQ(Store().GetInt("Data.txt?tag=CURRENT_SKIN_TAG", -7), 0);
  EXPECT_EQ(Store().GetString("Data.txt?tag=UPGRADES_LEVELS_TAG"), "[0,0,0]");
  EXPECT_EQ(Store().GetString("Data.txt?tag=UNLOCKED_SKINS_TAG"), "[0]");
}

TEST_F(SaveOrLoadManagerTest, EverySetterWritesTheWholeKeyWithItsType) {
  save->Coins(1250);
  save->CurrentLevel(7);
  save->CurrentSkinIndex(2);
  save->TutorialIndex(1);
  save->SoundMute(true);
  save->VibrationEnabled(true);
  save->upgradesLevels(bl::JsonValue::Parse("[1,0,2]"));
  // The blanks in this text show that the setter prints the parsed value anew and does not keep
  // the source text.
  save->UnlockedSkins(bl::JsonValue::Parse("[0, 4, 2]"));

  EXPECT_EQ(Store().GetInt("Data.txt?tag=COIN"), 1250);
  EXPECT_EQ(Store().GetInt("Data.txt?tag=CURRENT_LEVEL"), 7);
  EXPECT_EQ(Store().GetInt("Data.txt?tag=CURRENT_SKIN_TAG"), 2);
  EXPECT_EQ(Store().GetInt("Data.txt?tag=TUTORIAL_INDEX"), 1);
  EXPECT_TRUE(Store().GetBool("Data.txt?tag=SOUND_MUTE_TAG"));
  EXPECT_TRUE(Store().GetBool("Data.txt?tag=VIBRATION_ENABLE_TAG"));
  EXPECT_EQ(Store().GetString("Data.txt?tag=UPGRADES_LEVELS_TAG"), "[1,0,2]");
  EXPECT_EQ(Store().GetString("Data.txt?tag=UNLOCKED_SKINS_TAG"), "[0,4,2]") << "printed without blanks";

  EXPECT_EQ(save->Coins(), 1250);
  EXPECT_EQ(save->CurrentLevel(), 7);
  EXPECT_EQ(save->upgradesLevels()[2].AsInt(), 2);
  EXPECT_EQ(SaveOrLoadManager::Key("COIN"), "Data.txt?tag=COIN");
}

TEST_F(SaveOrLoadManagerTest, MissingSkinListStartsWithTheWornSkin) {
  save->CurrentSkinIndex(3);
  // The default is built from the worn skin, not from a fixed 0, so the skin in use is always
  // among the unlocked ones, and the new list is stored at once.
  EXPECT_EQ(save->UnlockedSkins().Print(), "[3]");
  EXPECT_EQ(Store().GetString("Data.txt?tag=UNLOCKED_SKINS_TAG"), "[3]");
}

TEST_F(SaveOrLoadManagerTest, ArraysAreReadFreshAndPersistOnlyWhenAssignedBack) {
  bl::JsonValue upgrades = save->upgradesLevels();
  // Append changes the local value alone; callers must pass the array back to the setter or the
  // change is lost.
  upgrades.Append(5);
  EXPECT_EQ(save->upgradesLevels().Print(), "[0,0,0]") << "a change to a returned copy must not leak into the store";
  save->upgradesLevels(upgrades);
  EXPECT_EQ(save->upgradesLevels().Print(), "[0,0,0,5]");

  // A value written behind the manager's back shows on the next read: nothing is cached.
  Store().SetString(SaveOrLoadManager::Key("UNLOCKED_SKINS_TAG"), "[1,2]");
  EXPECT_EQ(save->UnlockedSkins().Count(), 2);
  Store().SetInt(SaveOrLoadManager::Key("COIN"), 42);
  EXPECT_EQ(save->Coins(), 42);
}

TEST_F(SaveOrLoadManagerTest, DamagedArrayTextFallsBackToTheDefault) {
  bl::LogCapture log;
  // Two kinds of damage: this text is cut off and does not parse, while the next one is valid JSON
  // but an object, not an array.
  Store().SetString(SaveOrLoadManager::Key("UPGRADES_LEVELS_TAG"), "[1,2");
  Store().SetString(SaveOrLoadManager::Key("UNLOCKED_SKINS_TAG"), "{\"a\":1}");
  EXPECT_EQ(save->upgradesLevels().Print(), "[0,0,0]");
  EXPECT_EQ(save->UnlockedSkins().Print(), "[0]");
  // The default replaces the damaged text in the store, so later reads find a valid array.
  EXPECT_EQ(Store().GetString(SaveOrLoadManager::Key("UPGRADES_LEVELS_TAG")), "[0,0,0]");
  EXPECT_TRUE(log.Contains("not a JSON array"));
}

TEST_F(SaveOrLoadManagerTest, StoredMinusOneLevelReadsAsZeroAndIsRewritten) {
  // For these two keys a stored -1 means the same as no value, so the getters must replace it and
  // not hand it on as an index.
  Store().SetInt(SaveOrLoadManager::Key("CURRENT_LEVEL"), -1);
  Store().SetInt(SaveOrLoadManager::Key("CURRENT_SKIN_TAG"), -1);
  EXPECT_EQ(save->CurrentLevel(), 0);
  EXPECT_EQ(save->CurrentSkinIndex(), 0);
  EXPECT_EQ(Store().GetInt(SaveOrLoadManager::Key("CURRENT_LEVEL"), -7), 0);
  EXPECT_EQ(Store().GetInt(SaveOrLoadManager::Key("CURRENT_SKIN_TAG"), -7), 0);
}

TEST_F(SaveOrLoadManagerTest, SecondStoreRemovesOnlyItsBehaviourAndTheFirstStaysRegistered) {
  // The first store gets a frame to settle in before a second one appears.
  Frames(1);
  ASSERT_EQ(SaveOrLoadManager::instance.Get(), save);
  bl::GameObject& other = Menu().CreateObject("Second save");
  other.AddComponent<SaveOrLoadManager>();
  Frames(1);
  EXPECT_EQ(SaveOrLoadManager::instance.Get(), save);
  // Just the component goes; its object stays, along with anything else attached to it.
  EXPECT_TRUE(other.IsAlive());
  EXPECT_EQ(other.GetComponent<SaveOrLoadManager>(), nullptr);
  EXPECT_EQ(save->gameObject().scene(), &engine->PersistentScene()) << "the store survives scene loads";
}

}  // namespace
}  // namespace gametest
