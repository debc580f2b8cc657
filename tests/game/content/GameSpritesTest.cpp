// The game's sprites, drawn by content into the platform's library: every one registered and
// drawn, portraits from styles each their own picture, a name redrawn in place, no name refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "content/GameSprites.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

using bl::SpriteLibrary;
using bl::TextureId;

using PortraitTest = bl::test::EngineTest;

TEST_F(PortraitTest, RegisteringAddsEveryGameSpriteOnceBesideThePlatformsOwn) {
  const size_t platform = SpriteLibrary::Names().size();
  RegisterGameSprites();
  RegisterGameSprites();
  const std::vector<std::string_view> names = SpriteLibrary::Names();
  for (std::string_view name : {sprites::kCoin, sprites::kStar, sprites::kPistol, sprites::kItemBundle,
                                sprites::kPowerBoost, sprites::kMonsterPortrait})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  EXPECT_EQ(names.size(), platform + 16);
  const bl::Bitmap* coin = bl::TextureLibrary::Store().Get(SpriteLibrary::Find(sprites::kCoin));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->width, SpriteLibrary::kSize);
}

TEST_F(PortraitTest, StylesDrawDistinctPicturesUnderTheirNames) {
  RegisterGameSprites();
  const bl::TextureStore& store = bl::TextureLibrary::Store();
  auto pixels = [&](TextureId id) { return store.Get(id)->rgba; };
  MonsterPortraitStyle horned;
  horned.shape = MonsterShape::Horned;
  MonsterPortraitStyle red;
  red.body = {0.9f, 0.2f, 0.2f, 1};
  MonsterPortraitStyle oneEye;
  oneEye.eyes = 1;
  const TextureId base = MakeMonsterPortrait("m0", {});
  for (const MonsterPortraitStyle& s : {horned, red, oneEye})
    EXPECT_NE(pixels(MakeMonsterPortrait("m1", s)), pixels(base));
  EXPECT_EQ(SpriteLibrary::Find("m1"), MakeMonsterPortrait("m1", {})) << "a name keeps its id";
  EXPECT_EQ(pixels(SpriteLibrary::Find("m1")), pixels(base)) << "and shows the new drawing";

  SkinPortraitStyle helmet;
  helmet.headGear = HeadGear::Helmet;
  SkinPortraitStyle green;
  green.body = {0.2f, 0.7f, 0.3f, 1};
  const TextureId skin = MakeSkinPortrait("s0", {});
  EXPECT_NE(pixels(MakeSkinPortrait("s1", helmet)), pixels(skin));
  EXPECT_NE(pixels(MakeSkinPortrait("s2", green)), pixels(skin));
  EXPECT_EQ(store.Get(skin)->width, SpriteLibrary::kSize);
  // The default styles are the library's own portraits.
  EXPECT_EQ(pixels(skin), pixels(SpriteLibrary::Find(sprites::kSkinPortrait)));
}

// A headless run never shows a portrait: it is painted when first asked for, from the style it
// was given (kept, not referred to), and a redraw under its name is painted again.
TEST_F(PortraitTest, APortraitIsPaintedWhenFirstAskedFor) {
  bl::TextureStore& store = bl::TextureLibrary::Store();
  const TextureId id = [] {
    MonsterPortraitStyle red;
    red.body = {0.9f, 0.1f, 0.1f, 1};
    return MakeMonsterPortrait("lazy", red);
  }();
  EXPECT_FALSE(store.IsMade(id));
  const bl::Bitmap* painted = store.Get(id);
  ASSERT_NE(painted, nullptr);
  EXPECT_TRUE(store.IsMade(id));
  const std::vector<uint8_t> red = painted->rgba;
  EXPECT_EQ(red, store.Get(MakeMonsterPortrait("red again", {{0.9f, 0.1f, 0.1f, 1}}))->rgba);
  EXPECT_EQ(MakeMonsterPortrait("lazy", {}), id);
  EXPECT_FALSE(store.IsMade(id));
  EXPECT_NE(store.Get(id)->rgba, red);
}

TEST_F(PortraitTest, AnEmptyNameIsRefusedWithALogLine) {
  bl::LogCapture log;
  EXPECT_EQ(MakeMonsterPortrait("", {}), 0u);
  EXPECT_EQ(MakeSkinPortrait("", {}), 0u);
  EXPECT_EQ(log.Count("portrait needs a name"), 2);
}

}  // namespace
}  // namespace content
