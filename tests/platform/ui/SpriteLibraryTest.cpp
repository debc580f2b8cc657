// Apart from the widget tests: the render layer's pixel buffer shares its name with the image
// widget, so this file sees only the former.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

using SpriteLibraryTest = EngineTest;

// Names are looked up through the same store that holds other textures, and pixels are sorted by
// their alpha. The null, width and buffer size checks are ASSERTs because the loop below relies on
// them.
TEST_F(SpriteLibraryTest, EverySpriteIsDrawn) {
  const TextureStore& store = TextureLibrary::Store();
  for (std::string_view name : SpriteLibrary::Names()) {
    const TextureId id = SpriteLibrary::Find(name);
    const auto* img = store.Get(id);
    ASSERT_NE(img, nullptr) << name;
    ASSERT_EQ(img->width, SpriteLibrary::kSize);
    ASSERT_EQ(img->rgba.size(), static_cast<size_t>(img->width * img->height * 4));
    int opaque = 0, clear = 0;
    // Byte 3 is the alpha of the first RGBA pixel. Soft edges count as neither opaque nor clear.
    for (size_t i = 3; i < img->rgba.size(); i += 4) {
      opaque += img->rgba[i] == 255;
      clear += img->rgba[i] == 0;
    }
    const int total = img->width * img->height;
    EXPECT_GT(opaque, total / 20) << name << ": too little drawn";
    // The white sprite may fill its whole square, so it is held to the opaque share alone.
    if (name != sprites::kWhite) {
      EXPECT_GT(clear, total / 10) << name << ": no background left";
    }
  }
  // Sprites that toggle must differ.
  auto pixels = [&](std::string_view n) { return store.Get(SpriteLibrary::Find(n))->rgba; };
  EXPECT_NE(pixels(sprites::kSoundOn), pixels(sprites::kSoundOff));
  EXPECT_NE(pixels(sprites::kVibrationOn), pixels(sprites::kVibrationOff));
  EXPECT_NE(pixels(sprites::kArrow), pixels(sprites::kBack));
}

TEST_F(SpriteLibraryTest, OtherTexturesAreFoundByNameToo) {
  Bitmap line;
  line.name = "path_line";
  line.width = line.height = 2;
  line.rgba.assign(16, 255);
  const TextureId id = TextureLibrary::Store().Add(line);
  EXPECT_EQ(SpriteLibrary::Find("path_line"), id);
  EXPECT_NE(SpriteLibrary::Find(sprites::kGear), 0u);
}

// What the game adds (its icons and portraits) is drawn by the same painter, listed and found
// like the platform's own shapes; drawing a name again keeps its id.
TEST_F(SpriteLibraryTest, AddedSpritesAreDrawnListedAndRedrawnInPlace) {
  const size_t before = SpriteLibrary::Names().size();
  const TextureId id = SpriteLibrary::Add("test_disc", [](sprite::Painter& p) { p.Fill(sprite::Circle({64, 64}, 40), Colors::White); });
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SpriteLibrary::Find("test_disc"), id);
  EXPECT_TRUE(SpriteLibrary::Has("test_disc"));
  EXPECT_EQ(SpriteLibrary::Names().size(), before + 1);
  const std::vector<uint8_t> disc = TextureLibrary::Store().Get(id)->rgba;
  EXPECT_EQ(SpriteLibrary::Add("test_disc", [](sprite::Painter& p) { p.Fill(sprite::Box({0, 0}, {64, 64}), Colors::White); }), id);
  EXPECT_NE(TextureLibrary::Store().Get(id)->rgba, disc) << "the new drawing shows under the old id";
  EXPECT_EQ(SpriteLibrary::Names().size(), before + 1) << "listed once";
  LogCapture log;
  EXPECT_EQ(SpriteLibrary::Add("", [](sprite::Painter&) {}), 0u);
  EXPECT_EQ(log.Count("a sprite needs a name"), 1);
}

}  // namespace
}  // namespace bl::test
