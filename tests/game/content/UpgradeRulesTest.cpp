// data/upgrades.json: the shipped file loads as the built-in rules; a broken one is refused with
// a message naming the file, the upgrade and the problem.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Upgrades.h"

namespace {

TEST(UpgradeRulesTest, TheShippedFileHoldsTheBuiltInRules) {
  const content::UpgradeRules loaded = content::LoadUpgradeRules(content::FindDataFile("upgrades.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const std::vector<UpgradeRule> shipped = UpgradeTable::ShippedRules();
  ASSERT_EQ(loaded.rules.size(), shipped.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded.rules[i].caption, shipped[i].caption);
    EXPECT_EQ(loaded.rules[i].effect, shipped[i].effect);
    EXPECT_FLOAT_EQ(loaded.rules[i].perLevel, shipped[i].perLevel);
    EXPECT_EQ(loaded.rules[i].basePrice, shipped[i].basePrice);
    EXPECT_EQ(loaded.rules[i].priceStep, shipped[i].priceStep);
    EXPECT_EQ(loaded.rules[i].maxLevel, shipped[i].maxLevel);
  }
}

TEST(UpgradeRulesTest, BrokenFilesAreRefusedNamingTheProblem) {
  const std::string good = R"("caption": "D", "effect": "damage", "perLevel": 0.1, "basePrice": 10, "priceStep": 5)";
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"upgrades": []})", "array of 1 to 6"},
      {R"({"upgrades": [{)" + good + R"(}]})", "upgrade 0: missing field maxLevel"},
      {R"({"upgrades": [{)" + good + R"(, "maxLevel": 0}]})", "maxLevel must be a whole number from 1"},
      {R"({"upgrades": [{)" + good + R"(, "maxLevel": 3, "colour": 1}]})", "unknown field colour"},
      {R"({"upgrades": [{"caption": "H", "effect": "health", "perLevel": 0.1, "basePrice": 10, "priceStep": 5, "maxLevel": 3}]})",
       "perLevel must be a number from 1"},
      {R"({"upgrades": [{"caption": "X", "effect": "speed", "perLevel": 0.1, "basePrice": 10, "priceStep": 5, "maxLevel": 3}]})",
       "effect must be one of damage, fireRate, health"},
      {R"({"upgrades": [{"caption": "X", "effect": "damage", "perLevel": 0.1, "basePrice": 10, "priceStep": -5, "maxLevel": 3}]})",
       "priceStep must be a whole number from 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const content::UpgradeRules r = content::ParseUpgradeRules(c.text, "upgrades.json");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.rules.empty());
    EXPECT_EQ(r.error.rfind("upgrades.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

}  // namespace
