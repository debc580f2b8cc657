// Portraits drawn from styles: each style its own picture, a name redrawn in place, no name
// refused.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

using PortraitTest = EngineTest;

TEST_F(PortraitTest, StylesDrawDistinctPicturesUnderTheirNames) {
  const TextureStore& store = TextureLibrary::Store();
  // Returns the pixels by value, so the checks compare pictures rather than texture ids.
  auto pixels = [&](TextureId id) { return store.Get(id)->rgba; };
  // Each style changes one field from the default, so a different picture can only come from that
  // field.
  MonsterPortraitStyle horned;
  horned.shape = MonsterShape::Horned;
  MonsterPortraitStyle red;
  red.body = {0.9f, 0.2f, 0.2f, 1};
  MonsterPortraitStyle oneEye;
  oneEye.eyes = 1;
  const TextureId base = SpriteLibrary::MakeMonsterPortrait("m0", {});
  for (const MonsterPortraitStyle& s : {horned, red, oneEye})
    EXPECT_NE(pixels(SpriteLibrary::MakeMonsterPortrait("m1", s)), pixels(base));
  // The loop has already created "m1", so both sides give the same id whichever is evaluated
  // first. This call also redraws it in the default style, which the next check relies on.
  EXPECT_EQ(SpriteLibrary::Find("m1"), SpriteLibrary::MakeMonsterPortrait("m1", {})) << "a name keeps its id";
  EXPECT_EQ(pixels(SpriteLibrary::Find("m1")), pixels(base)) << "and shows the new drawing";

  SkinPortraitStyle helmet;
  helmet.headGear = HeadGear::Helmet;
  SkinPortraitStyle green;
  green.body = {0.2f, 0.7f, 0.3f, 1};
  const TextureId skin = SpriteLibrary::MakeSkinPortrait("s0", {});
  // Separate names here, so neither drawing replaces the other or the default one.
  EXPECT_NE(pixels(SpriteLibrary::MakeSkinPortrait("s1", helmet)), pixels(skin));
  EXPECT_NE(pixels(SpriteLibrary::MakeSkinPortrait("s2", green)), pixels(skin));
  EXPECT_EQ(store.Get(skin)->width, SpriteLibrary::kSize);
  // The default styles are the library's own portraits.
  EXPECT_EQ(pixels(skin), pixels(SpriteLibrary::Find(sprites::kSkinPortrait)));
}

TEST_F(PortraitTest, AnEmptyNameIsRefusedWithALogLine) {
  // Must exist before the calls to catch their lines.
  LogCapture log;
  EXPECT_EQ(SpriteLibrary::MakeMonsterPortrait("", {}), 0u);
  EXPECT_EQ(SpriteLibrary::MakeSkinPortrait("", {}), 0u);
  // Id 0 means refused, and each refusal logs its own line, hence two.
  EXPECT_EQ(log.Count("portrait needs a name"), 2);
}

}  // namespace
}  // namespace bl::test
