// The tuning files (data/monsters.json, guns.json, powerups.json, blast.json, prices.json,
// economy.json): the shipped numbers reach the templates built from them, every bad edit is
// refused naming the file, the entry and the problem, and the loader names every problem of a
// folder at once.
#include <gtest/gtest.h>

#include "game/feedback/Mox_Vibration.h"
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/DataCheck.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "content/Skins.h"
#include "content/Tuning.h"
#include "game/defenders/GunnerMarker.h"
#include "game/defenders/PlayerControl.h"
#include "game/weapons/Bullet_Base.h"
#include "game/weapons/DamageInRange.h"
#include "game/weapons/HealthBar_Numeric.h"
#include "game/weapons/Item_MultiEffect.h"
#include "game/weapons/ShotGun.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

std::string Shipped(const std::string& file) {
  std::ifstream in(content::FindDataFolder() / file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` with its first `from` replaced by `to`; the test fails when `from` is not there.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using Parser = void (*)(std::string_view, content::DataChecker&, content::Tuning&);

std::vector<std::string> Problems(Parser parse, const std::string& file, const std::string& text) {
  content::DataChecker check(file);
  content::Tuning tuning;
  parse(text, check, tuning);
  return check.Problems();
}

template <class T>
T* On(bl::Engine& engine, const char* name) {
  bl::GameObject* root = engine.Templates().Find(name);
  return root ? root->GetComponentInChildren<T>(true) : nullptr;
}

class TuningTest : public GameTest {};

TEST_F(TuningTest, TheShippedNumbersReachTheTemplatesBuiltFromThem) {
  std::vector<std::string> problems;
  const content::Tuning tuning = content::LoadTuning(content::FindDataFolder(), problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  content::RegisterTemplatesAndLevels(*engine, tuning);

  for (const std::string& name : content::MonsterKindNames()) {
    SCOPED_TRACE(name);
    const content::MonsterTuning& numbers = *tuning.Monster(name);
    const Enemy_Base* enemy = On<Enemy_Base>(*engine, name.c_str());
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->maxHealth, numbers.maxHealth);
    EXPECT_EQ(enemy->damageAmount, numbers.damageAmount);
    EXPECT_EQ(enemy->coinReward, numbers.reward);
    EXPECT_EQ(enemy->stunCount, numbers.stunCount);
    EXPECT_EQ(enemy->movementSpeedFactor, numbers.movementSpeedFactor);
    EXPECT_EQ(enemy->chaseMaxTime, numbers.chaseMaxTime);
    EXPECT_EQ(enemy->dropItemChance, numbers.dropItemChance);
    EXPECT_EQ(enemy->transform().localScale().x, numbers.size);
    ASSERT_EQ(enemy->childs.size(), numbers.childs.size());
    for (size_t i = 0; i < numbers.childs.size(); ++i)
      EXPECT_EQ(enemy->childs[i]->gameObject().name(), numbers.childs[i]);
  }
  for (const std::string& name : content::GunNames()) {
    SCOPED_TRACE(name);
    const content::GunTuning& numbers = *tuning.Gun(name);
    const Guns_Base* gun = On<Guns_Base>(*engine, name.c_str());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->fireRateFactor, numbers.fireRateFactor);
    EXPECT_EQ(gun->damageFactor, numbers.damageFactor);
    EXPECT_EQ(gun->fireRangeFactor, numbers.fireRangeFactor);
    EXPECT_EQ(gun->moveSpeedFactor, numbers.moveSpeedFactor);
    ASSERT_TRUE(gun->bullet);
    EXPECT_EQ(gun->bullet->speed, numbers.bulletSpeed);
  }
  const ShotGun* shotgun = On<ShotGun>(*engine, content::kShotgunName);
  ASSERT_NE(shotgun, nullptr);
  EXPECT_EQ(shotgun->countOfBullets, tuning.Gun(content::kShotgunName)->countOfBullets);
  EXPECT_EQ(shotgun->spread, tuning.Gun(content::kShotgunName)->spread);
  for (const std::string& name : content::PowerUpNames()) {
    SCOPED_TRACE(name);
    const Item_Base* item = On<Item_Base>(*engine, name.c_str());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->usageTime, tuning.PowerUp(name)->usageTime);
    EXPECT_EQ(item->destroyEstimatedTime, tuning.PowerUp(name)->destroyEstimatedTime);
  }
  const Item_MultiEffect* bundle = On<Item_MultiEffect>(*engine, content::kBundleName);
  ASSERT_NE(bundle, nullptr);
  ASSERT_EQ(bundle->items.size(), 2u);
  EXPECT_EQ(bundle->usageTime, tuning.bundle.self.usageTime);
  EXPECT_EQ(bundle->items[0]->value, tuning.bundle.damage.value);
  EXPECT_EQ(bundle->items[1]->value, tuning.bundle.fireRate.value);
  const DamageInRange* blast = On<DamageInRange>(*engine, "Player");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->startSize, tuning.blast.startSize);
  EXPECT_EQ(blast->maxScaleForRangeX, tuning.blast.maxScaleForRangeX);
  EXPECT_EQ(blast->expandRatePerDamageAmount, tuning.blast.expandRatePerDamageAmount);
  EXPECT_EQ(blast->damageAmount, tuning.blast.damageAmount);
  EXPECT_EQ(blast->pushBackForce, tuning.blast.pushBackForce);
  const GunnerMarker* marker = On<GunnerMarker>(*engine, "Player");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->lowHealthShare, tuning.feedback.lowHealthShare);
  EXPECT_EQ(marker->warningRepeatSeconds, tuning.feedback.lowHealthRepeatSeconds);
  const HealthBar_Numeric* numbers = On<HealthBar_Numeric>(*engine, "Monster_Grunt");
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->maxComboTime, tuning.feedback.damageNumberSeconds);
  EXPECT_EQ(HealthBar_Numeric::maxShownAtOnce, tuning.feedback.damageNumbersShown);
  EXPECT_EQ(Mox_Vibration::hitMs, tuning.feedback.hitVibrationMs);
  EXPECT_EQ(Mox_Vibration::fallPattern[1], tuning.feedback.fallVibrationMs);
  EXPECT_EQ(Mox_Vibration::fallPattern[2], tuning.feedback.fallPauseMs);
  EXPECT_EQ(Mox_Vibration::fallPattern[3], tuning.feedback.fallSecondVibrationMs);
}

TEST_F(TuningTest, EachBadEditIsRefusedNamingTheFileTheEntryAndTheProblem) {
  struct Case {
    Parser parse;
    std::string file;
    std::string from, to;  // the edit of the shipped file
    std::string said;      // the whole problem after "<file>: "
  };
  const std::string grunt = R"("Monster_Grunt": {)";
  const Case cases[] = {
      {content::ParseMonsters, "monsters.json", R"("maxHealth": 1400)", R"("maxHealth": 0)",
       R"(kind "Monster_Golem": maxHealth must be a whole number from 1 to 1000000, not 0)"},
      {content::ParseMonsters, "monsters.json", R"("maxHealth": 170)", R"("maxHealth": 170.5)",
       R"(kind "Monster_Grunt": maxHealth must be a whole number from 1 to 1000000, not 170.5)"},
      {content::ParseMonsters, "monsters.json", grunt, grunt + R"("helth": 1, )",
       R"(kind "Monster_Grunt": unknown field helth)"},
      {content::ParseMonsters, "monsters.json", R"("chaseMaxTime": 10)", R"("chaseMaxTime": 2)",
       R"(kind "Monster_Grunt": chaseMaxTime 2 is below chaseMinTime 6)"},
      {content::ParseMonsters, "monsters.json", R"("dropItemChance": 0.4)", R"("dropItemChance": 1.5)",
       R"(kind "Monster_Grunt": dropItemChance must be a number from 0 to 1, not 1.5)"},
      {content::ParseMonsters, "monsters.json", R"(["Monster_Grunt", "Monster_Grunt"])", R"(["Monster_Gruntt"])",
       R"(kind "Monster_Splitter": childs names 'Monster_Gruntt', which is no monster kind)"},
      {content::ParseMonsters, "monsters.json", R"(["Monster_Grunt", "Monster_Grunt"])", R"(["Monster_Brute"])",
       R"(kind "Monster_Splitter": splits into itself through childs (Monster_Splitter -> Monster_Brute -> Monster_Splitter))"},
      {content::ParseMonsters, "monsters.json", R"("Monster_Golem")", R"("Monster_Gollem")",
       R"(unknown kind "Monster_Gollem" in kinds (the kinds are Monster_Grunt, Monster_Runner, Monster_Splitter)"},
      {content::ParseMonsters, "monsters.json", R"("Monster_Golem")", R"("Monster_Gollem")",
       R"(kinds has no kind "Monster_Golem")"},
      {content::ParseMonsters, "monsters.json", R"("stunCount": 2,)", R"("stunCount": 2, "stunCount": 3,)",
       R"(kind "Monster_Grunt": duplicate key "stunCount")"},
      {content::ParseGuns, "guns.json", R"("bulletSpeed": 30)", R"("bulletSpeed": 60)",
       R"(gun "NormalCharacterRifle": bulletSpeed must be a number of units a second from 1 to 45, not 60)"},
      {content::ParseGuns, "guns.json", R"("fireRateFactor": 0.25)", R"("fireRateFactor": 0)",
       R"(gun "NormalCharacterRifle": fireRateFactor must be a number of seconds from 0.01 to 60, not 0)"},
      {content::ParseGuns, "guns.json", R"("bulletSpeed": 30)", R"("bulletSpeed": 30, "spread": 2)",
       R"(gun "NormalCharacterRifle": unknown field spread)"},
      {content::ParseGuns, "guns.json", R"("countOfBullets": 6)", R"("countOfBullets": 0)",
       R"(gun "NormalCharacterShotgun": countOfBullets must be a whole number from 1 to 50, not 0)"},
      {content::ParsePowerUps, "powerups.json", R"("usageTime": 8, "value": 2)", R"("usageTime": -1, "value": 2)",
       R"(item "Item_Damage": usageTime must be a number of seconds from 0.1 to 600, not -1)"},
      {content::ParsePowerUps, "powerups.json", R"("Item_Gun_MiniGun": { "usageTime": 10)",
       R"("Item_Gun_MiniGun": { "usageTime": 10, "value": 2)", R"(item "Item_Gun_MiniGun": unknown field value)"},
      {content::ParsePowerUps, "powerups.json", R"("damage": { "usageTime": 10)", R"("damage": { "usageTime": 12)",
       R"(bundle "Item_MultiEffect": damage.usageTime 12 is longer than the bundle's 10)"},
      {content::ParseBlast, "blast.json", R"("maxScaleForRangeX": 4.5)", R"("maxScaleForRangeX": 0.2)",
       "maxScaleForRangeX 0.2 is below startSize 0.5"},
      {content::ParseBlast, "blast.json", R"("damageAmount": 450)", R"("damageAmount": "lots")",
       R"(damageAmount must be a whole number from 0 to 1000000, not "lots")"},
      {content::ParsePrices, "prices.json", R"("HEALTH": {)", R"("SPEED": {}, "HEALTH": {)",
       R"(unknown upgrade "SPEED" in upgrades (the upgrades are DAMAGE, FIRE RATE, HEALTH))"},
      {content::ParsePrices, "prices.json", R"("HEALTH": { "perLevel": 10)", R"("HEALTH": { "perLevel": 0.5)",
       "perLevel must be a number from 1 to 1000"},
      {content::ParsePrices, "prices.json", R"("DAMAGE": { "perLevel": 0.08)", R"("DAMAGE": { "perLevel": 5)",
       "perLevel must be a number from 0.01 to 2"},
      {content::ParsePrices, "prices.json", R"("maxLevel": 15 })", R"("maxLevel": 0 })",
       "maxLevel must be a whole number from 1 to 1000, not 0"},
      {content::ParsePrices, "prices.json", R"("basePrice": 100,)", R"("basePrice": 100, "colour": 1,)",
       "unknown field colour"},
      {content::ParsePrices, "prices.json", R"("skinRoll": 200)", R"("skinRoll": -1)",
       "skinRoll must be a whole number from 0 to 1000000, not -1"},
      {content::ParseEconomy, "economy.json", R"("nextLevelBonus": 10,)", "", "missing field nextLevelBonus"},
      {content::ParseEconomy, "economy.json", "}", "", "not valid JSON"},
      {content::ParseFeedback, "feedback.json", R"("damageNumbersShown": 5)", R"("damageNumbersShown": 0)",
       "damageNumbersShown must be a whole number from 1 to 16, not 0"},
      {content::ParseFeedback, "feedback.json", R"("lowHealthShare": 0.3)", R"("lowHealthShare": 1.5)",
       "lowHealthShare must be a number"},
      {content::ParseFeedback, "feedback.json", R"("damageNumberSeconds": 1.5,)", "", "missing field damageNumberSeconds"},
      {content::ParseFeedback, "feedback.json", R"("panWidth": 0.7)", R"("panWidth": 1.5)", "panWidth must be a number"},
      {content::ParseFeedback, "feedback.json", R"("hitVibrationMs": 60)", R"("hitVibrationMs": 0)",
       "hitVibrationMs must be a whole number from 1 to 2000, not 0"},
      {content::ParseFeedback, "feedback.json", R"("tutorialStepSeconds": 1.2)", R"("tutorialStepSeconds": -1)",
       "tutorialStepSeconds must be a number"},
      {content::ParseFeedback, "feedback.json", R"("coinTickSeconds": 0.07,)", "", "missing field coinTickSeconds"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = Problems(c.parse, c.file, Edited(Shipped(c.file), c.from, c.to));
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_NE(all.find(c.file + ": " + c.said), std::string::npos) << c.said << "\nnot in:\n" << all;
  }
}

TEST_F(TuningTest, EveryBrokenEntryOfAFileIsNamedAndTheOthersPass) {
  std::string text = Edited(Shipped("monsters.json"), R"("maxHealth": 170)", R"("maxHealth": -1)");
  text = Edited(text, R"("maxHealth": 1400)", R"("maxHealth": -2)");
  const std::vector<std::string> problems = Problems(content::ParseMonsters, "monsters.json", text);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("Monster_Grunt"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("Monster_Golem"), std::string::npos) << problems[1];
  EXPECT_TRUE(Problems(content::ParseMonsters, "monsters.json", Shipped("monsters.json")).empty());
}

// The same fault words the same in every data file: one checker reads them all.
TEST_F(TuningTest, OneWordingPerKindOfErrorInEveryFile) {
  content::RegisterTemplatesAndLevels(*engine);
  auto levels = [&](const std::string& text) { return content::ParseLevelCatalogue(text, "levels.json", *engine).error; };
  auto skins = [&](const std::string& text) { return content::ParseSkinTable(text, "skins.json", *engine).error; };
  auto monsters = [](const std::string& text) {
    content::DataChecker check("monsters.json");
    content::Tuning tuning;
    content::ParseMonsters(text, check, tuning);
    return check.Message();
  };
  struct Case {
    std::function<std::string(const std::string&)> parse;
    std::string file, key, value;  // a whole-number key and its shipped value in the first entry
  };
  const Case cases[] = {{levels, "levels.json", "minWallDummyCount", "2"},
                        {skins, "skins.json", "headSkinNumber", "0"},
                        {monsters, "monsters.json", "stunCount", "2"}};
  for (const Case& c : cases) {
    const std::string field = "\"" + c.key + "\": " + c.value;
    const std::string range = c.parse(Edited(Shipped(c.file), field, "\"" + c.key + "\": -3"));
    EXPECT_NE(range.find(": " + c.key + " must be a whole number from 0 to "), std::string::npos) << range;
    EXPECT_NE(range.find(", not -3"), std::string::npos) << range;
    const std::string unknown = c.parse(Edited(Shipped(c.file), field, field + ", \"colour\": 1"));
    EXPECT_NE(unknown.find(": unknown field colour"), std::string::npos) << unknown;
    const std::string missing = c.parse(Edited(Shipped(c.file), field + ",", ""));
    EXPECT_NE(missing.find(": missing field " + c.key), std::string::npos) << missing;
  }
}

class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (fs::temp_directory_path() / "bl-tuning-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    fs::copy(content::FindDataFolder(), path());
  }
  ~DataFolder() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  fs::path path() const { return root_ / "data"; }
  fs::path root() const { return root_; }

 private:
  fs::path root_;
};

TEST_F(TuningTest, TheLoaderNamesEveryProblemOfAFolderAndLoadsNothingFromABadOne) {
  DataFolder folder;
  fs::remove(folder.path() / "blast.json");
  std::ofstream(folder.path() / "economy.json") << R"({"nextLevelBonus": 10, "rewardDialogCoins": 150, "tip": 1})";
  std::ofstream(folder.path() / "skins.json") << "[]";
  const content::GameData data = content::LoadGameData(*engine, folder.path());
  EXPECT_FALSE(data.ok());
  EXPECT_TRUE(data.levels.empty());
  EXPECT_TRUE(data.skins.empty());
  const std::string said[] = {(folder.path() / "blast.json").string() + ": not found",
                              (folder.path() / "economy.json").string() + ": unknown field tip",
                              (folder.path() / "skins.json").string() + ": must be an object with a \"skins\" array"};
  ASSERT_EQ(data.problems.size(), std::size(said)) << data.Message();
  for (size_t i = 0; i < std::size(said); ++i) EXPECT_EQ(data.problems[i].find(said[i]), 0u) << data.problems[i];

  EXPECT_EQ(content::CheckDataFolder(folder.root() / "nowhere"),
            std::vector<std::string>{"'" + (folder.root() / "nowhere").string() + "' is not a folder"});
  EXPECT_TRUE(content::CheckDataFolder(content::FindDataFolder()).empty());
}

}  // namespace
}  // namespace gametest
