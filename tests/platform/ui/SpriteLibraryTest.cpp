// Apart from the widget tests: the render layer's pixel buffer shares its name with the image
// widget, so this file sees only the former.
#include <gtest/gtest.h>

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
  // 2 x 2 pixels of 4 bytes make 16.
  line.rgba.assign(16, 255);
  const TextureId id = TextureLibrary::Store().Add(line);
  EXPECT_EQ(SpriteLibrary::Find("path_line"), id);
  // Adding a texture must not hide the built-in sprites; id 0 means not found.
  EXPECT_NE(SpriteLibrary::Find(sprites::kStar), 0u);
}

}  // namespace
}  // namespace bl::test
