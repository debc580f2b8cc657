// The upgrade rules of data/prices.json are the ones the game falls back on without data, and the
// menu hands them to the gunner's upgrade table.
#include <gtest/gtest.h>

#include "content/GameData.h"
#include "game/shop/UpgradeTable.h"

namespace {

TEST(UpgradeRulesTest, TheShippedFileHoldsTheBuiltInRulesInTheSavedArraysOrder) {
  const content::Tuning& tuning = content::ShippedTuning();
  const std::vector<UpgradeRule> shipped = UpgradeTable::ShippedRules();
  ASSERT_EQ(std::size(content::kUpgradeKeys), shipped.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    SCOPED_TRACE(shipped[i].caption);
    const auto found = tuning.prices.upgrades.find(std::string(content::kUpgradeKeys[i]));
    ASSERT_NE(found, tuning.prices.upgrades.end());
    const UpgradeRule& loaded = found->second;
    EXPECT_EQ(loaded.caption, shipped[i].caption);
    EXPECT_EQ(loaded.effect, shipped[i].effect);
    EXPECT_FLOAT_EQ(loaded.perLevel, shipped[i].perLevel);
    EXPECT_EQ(loaded.basePrice, shipped[i].basePrice);
    EXPECT_EQ(loaded.priceStep, shipped[i].priceStep);
    EXPECT_EQ(loaded.maxLevel, shipped[i].maxLevel);
  }
}

}  // namespace
